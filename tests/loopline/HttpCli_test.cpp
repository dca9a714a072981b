// The HTTP client over Winsock against a real server on 127.0.0.1: requests,
// redirections, errors, hostile answers, a server that stalls and one that
// trickles. The response's limits are tested byte by byte natively (portable/).
#include "loopline/HttpCli.h"

#include "tests/loopline/TestServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::loopline {
namespace {

using testing::ServerPort;
using testing::ServerUrl;

// Runs `action` from a timer while the client waits (the timer's message
// comes through the client's own message loop).
class TimerDuringFetch {
public:
    TimerDuringFetch(UINT periodMs, std::function<void()> action) : action_(std::move(action)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, periodMs, Tick);
    }
    ~TimerDuringFetch() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    int ticks = 0;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (!current_) return;
        ++current_->ticks;
        if (current_->action_) current_->action_();
    }
    static inline TimerDuringFetch* current_ = nullptr;
    UINT_PTR timer_ = 0;
    std::function<void()> action_;
};

class LooplineHttp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(ServerPort(), 0)
            << "no test server: tests/loopline/test_server.py start --state <bin>/loopline-server";
        http.ConnectTimeoutMs = 10000;
        http.ReadTimeoutMs = 10000;
        testing::Serve("page.txt", "first line\r\nsecond line\r\n");
    }
    HttpOutcome Get(const std::string& address) {
        body.clear();
        http.URL = address;
        return http.Get(body);
    }

    THttpCli http;
    std::string body;
};

TEST_F(LooplineHttp, SendsTheClientsRequestLinesWithBasicAuthorization) {
    body = "kept|";
    http.URL = "http://anna:secret@127.0.0.1:" + std::to_string(ServerPort()) + "/echo";
    HttpOutcome outcome = http.Get(body);
    ASSERT_TRUE(outcome.ok) << outcome.reason;
    EXPECT_EQ(body,
              "kept|GET /echo HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: 127.0.0.1\r\n"
              "Authorization: Basic YW5uYTpzZWNyZXQ=\r\n"
              "\r\n");
    EXPECT_EQ(http.StatusCode, 200);
    EXPECT_EQ(http.ReasonPhrase, "OK");
    EXPECT_EQ(http.ContentType, "text/plain");
    EXPECT_EQ(http.ContentLength, static_cast<int64_t>(body.size() - 5));
    EXPECT_GT(http.RcvdCount, body.size() - 5);
}

TEST_F(LooplineHttp, FollowsRelativeAndAbsoluteRedirections) {
    const std::string page = "first line\r\nsecond line\r\n";
    std::string escaped = "http%3A%2F%2F127.0.0.1%3A" + std::to_string(ServerPort()) + "%2Fwww%2Fpage.txt";
    const std::string paths[] = {"/redirect?to=/www/page.txt", "/redirect?status=301&to=" + escaped,
                                 "/redirect?to=www/page.txt"};
    for (const std::string& path : paths) {
        HttpOutcome outcome = Get(ServerUrl(path));
        ASSERT_TRUE(outcome.ok) << path << ": " << outcome.reason;
        EXPECT_EQ(body, page) << path;
        EXPECT_EQ(http.StatusCode, 200);
    }
}

TEST_F(LooplineHttp, StopsAfterTenRedirections) {
    HttpOutcome ten = Get(ServerUrl("/hops/0/10"));
    ASSERT_TRUE(ten.ok) << ten.reason;
    EXPECT_EQ(body, "arrived after 10");

    HttpOutcome eleven = Get(ServerUrl("/hops/0/11"));
    EXPECT_FALSE(eleven.ok);
    EXPECT_EQ(eleven.status, 404);
    EXPECT_EQ(eleven.reason, "Too many redirections");
    EXPECT_EQ(body, "");

    HttpOutcome secure = Get(ServerUrl("/redirect?to=https%3A%2F%2F127.0.0.1%2Fpage.txt"));
    EXPECT_FALSE(secure.ok);
    EXPECT_EQ(secure.reason, "Redirection to an unsupported scheme \"https\"");
}

TEST_F(LooplineHttp, ErrorStatusesFailWithTheirReasonAndCode) {
    struct Case {
        const char* path;
        int status;
        const char* reason;
    } cases[] = {{"/status/404", 404, "Not Found"},
                 {"/www/no-such-page.txt", 404, "Not Found"},
                 {"/status/500", 500, "Internal Server Error"}};
    for (const Case& c : cases) {
        HttpOutcome outcome = Get(ServerUrl(c.path));
        EXPECT_FALSE(outcome.ok) << c.path;
        EXPECT_EQ(outcome.status, c.status) << c.path;
        EXPECT_EQ(outcome.reason, c.reason) << c.path;
        EXPECT_EQ(http.StatusCode, c.status) << c.path;
        EXPECT_EQ(http.ReasonPhrase, c.reason) << c.path;
        EXPECT_EQ(body, "") << c.path;
    }
}

TEST_F(LooplineHttp, HostileAndHeaderlessAnswers) {
    EXPECT_TRUE(Get(ServerUrl("/longline/8000")).ok);
    HttpOutcome longLine = Get(ServerUrl("/longline/8200"));
    EXPECT_FALSE(longLine.ok);
    EXPECT_EQ(longLine.reason, "HTTP line too long");

    HttpOutcome bare = Get(ServerUrl("/noheader"));
    ASSERT_TRUE(bare.ok) << bare.reason;
    EXPECT_EQ(body, "<html><body>no header at all</body></html>\r\n");
    EXPECT_EQ(http.ContentType, "text/html");
}

TEST_F(LooplineHttp, UnknownHostsAndRefusedConnectionsAre404) {
    HttpOutcome unknown = Get("http://no-such-host.invalid/news.txt");
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.reason, "can't resolve hostname to IP address");

    HttpOutcome refused = Get("http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 404);
    EXPECT_EQ(refused.reason.rfind("can't connect: ", 0), 0u) << refused.reason;
    EXPECT_NE(refused.reason.find(" (Error #10061)"), std::string::npos) << refused.reason;
}

TEST_F(LooplineHttp, AStalledServerTimesOutWhileMessagesRun) {
    http.ReadTimeoutMs = 1000;
    TimerDuringFetch timer(100, nullptr);
    DWORD start = GetTickCount();
    HttpOutcome outcome = Get(ServerUrl("/stall"));
    DWORD elapsed = GetTickCount() - start;
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_EQ(outcome.reason, "Timed out waiting for the server");
    EXPECT_GE(elapsed, 900u);
    EXPECT_LT(elapsed, 8000u);
    EXPECT_GE(timer.ticks, 4);
}

TEST_F(LooplineHttp, AServerThatNeverFallsSilentTimesOutAtTheFetchDeadline) {
    http.FetchTimeoutMs = 3000;
    // The test's own bound: a fetch still running long past its deadline is aborted.
    TimerDuringFetch bound(8000, [&] { http.Abort(); });
    DWORD start = GetTickCount();
    HttpOutcome outcome = Get(ServerUrl("/trickle"));
    DWORD elapsed = GetTickCount() - start;
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_EQ(outcome.reason, "Timed out waiting for the server");
    EXPECT_GT(http.RcvdCount, 43u);  // the header and bytes of the body: never silent
    EXPECT_GE(elapsed, 2900u);
    EXPECT_LT(elapsed, 8000u);
}

TEST_F(LooplineHttp, ASecondRequestIsRefusedAndAbortEndsTheFirst) {
    HttpOutcome second;
    std::string secondBody = "untouched";
    TimerDuringFetch timer(200, [&] {
        if (timer.ticks != 1) return;
        http.URL = ServerUrl("/www/page.txt");
        second = http.Get(secondBody);
        http.Abort();
    });
    DWORD start = GetTickCount();
    HttpOutcome first = Get(ServerUrl("/stall"));
    EXPECT_LT(GetTickCount() - start, 5000u);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.reason, "HTTP component is busy");
    EXPECT_EQ(secondBody, "untouched");
    EXPECT_FALSE(first.ok);
    EXPECT_EQ(first.status, 404);
    EXPECT_EQ(first.reason, "Connection aborted on request");
    EXPECT_FALSE(http.Busy());
    // The client is ready for the next request.
    EXPECT_TRUE(Get(ServerUrl("/www/page.txt")).ok);
}

}  // namespace
}  // namespace corvane::loopline
