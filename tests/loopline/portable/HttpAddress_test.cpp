// Addresses and redirection targets of the HTTP fetch.
#include "loopline/portable/HttpAddress.h"
#include "loopline/portable/HttpRequest.h"

#include <gtest/gtest.h>

namespace corvane::loopline {
namespace {

TEST(HttpAddress, ReadsEveryPartOfAFullAddress) {
    AddressResult parsed = ParseHttpAddress("  HTTP://anna:se:cret@News.Example:8080/dir/page.txt?x=1#top ");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const HttpAddress& a = parsed.address;
    EXPECT_EQ(a.scheme, "http");
    EXPECT_EQ(a.user, "anna");
    EXPECT_EQ(a.password, "se:cret");
    EXPECT_EQ(a.host, "News.Example");
    EXPECT_EQ(a.port, "8080");
    EXPECT_EQ(a.path, "/dir/page.txt?x=1");
    EXPECT_EQ(a.document, "page.txt");
}

TEST(HttpAddress, FillsTheDefaults) {
    struct Case {
        const char* text;
        const char* host;
        const char* port;
        const char* path;
        const char* document;
    } cases[] = {
        {"news.example", "news.example", "80", "/", "document.htm"},
        {"http://news.example:/", "news.example", "80", "/", "document.htm"},
        {"news.example?q=1", "news.example", "80", "/?q=1", "document.htm"},
        {"news.example/dir/", "news.example", "80", "/dir/", "document.htm"},
        // An "@" in the path is no user.
        {"news.example/mail@home.txt", "news.example", "80", "/mail@home.txt", "mail@home.txt"},
    };
    for (const Case& c : cases) {
        AddressResult parsed = ParseHttpAddress(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error;
        EXPECT_EQ(parsed.address.host, c.host) << c.text;
        EXPECT_EQ(parsed.address.port, c.port) << c.text;
        EXPECT_EQ(parsed.address.path, c.path) << c.text;
        EXPECT_EQ(parsed.address.document, c.document) << c.text;
        EXPECT_EQ(parsed.address.user, "") << c.text;
    }
}

TEST(HttpAddress, RefusesWhatCannotBeFetched) {
    const char* bad[] = {"https://news.example/",
                         "ftp://news.example/",
                         "http://news.example:0/",
                         "http://news.example:65536/",
                         "http://news.example:8o/",
                         "http:///page",
                         "http://user@/page",
                         "",
                         "http://news.example/a\r\nCookie: x",
                         "http://news.example/a\x7f"};
    for (const char* text : bad) EXPECT_FALSE(ParseHttpAddress(text).ok()) << text;
    EXPECT_NE(ParseHttpAddress("https://news.example/").error.find("https"), std::string::npos);
}

TEST(HttpAddress, RedirectionTargetsAreResolvedAgainstTheCurrentAddress) {
    HttpAddress current = ParseHttpAddress("http://anna:pw@news.example:8080/dir/page.txt?x=1").address;

    AddressResult sameHost = ResolveLocation(current, "/other/next.txt");
    ASSERT_TRUE(sameHost.ok());
    EXPECT_EQ(sameHost.address.host, "news.example");
    EXPECT_EQ(sameHost.address.port, "8080");
    EXPECT_EQ(sameHost.address.user, "anna");
    EXPECT_EQ(sameHost.address.path, "/other/next.txt");
    EXPECT_EQ(sameHost.address.document, "next.txt");

    AddressResult full = ResolveLocation(current, "http://mirror.example/news.txt");
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.address.host, "mirror.example");
    EXPECT_EQ(full.address.port, "80");
    EXPECT_EQ(full.address.path, "/news.txt");
    EXPECT_EQ(full.address.user, "");

    EXPECT_EQ(ResolveLocation(current, "next.txt").address.path, "/dir/next.txt");
    EXPECT_EQ(ResolveLocation(current, "?y=2").address.path, "/dir/page.txt?y=2");
}

TEST(HttpAddress, RedirectionsThatCannotBeFollowedSayWhy) {
    HttpAddress current = ParseHttpAddress("http://news.example/page").address;
    AddressResult secure = ResolveLocation(current, "https://news.example/page");
    EXPECT_FALSE(secure.ok());
    EXPECT_EQ(secure.error, "Redirection to an unsupported scheme \"https\"");
    EXPECT_FALSE(ResolveLocation(current, "  ").ok());
    EXPECT_FALSE(ResolveLocation(current, "/page\r\nX-Evil: 1").ok());
}

TEST(HttpRequest, RequestLinesAreExactlyThoseOfTheClient) {
    HttpAddress plain = ParseHttpAddress("news.example:81/news.txt?p=1").address;
    EXPECT_EQ(BuildGetRequest(plain, kDefaultAccept, kDefaultAgent),
              "GET /news.txt?p=1 HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: news.example\r\n"
              "\r\n");
    HttpAddress withUser = ParseHttpAddress("http://user:pass@news.example/").address;
    EXPECT_EQ(BuildGetRequest(withUser, "*/*", "Agent"),
              "GET / HTTP/1.0\r\nAccept: */*\r\nUser-Agent: Agent\r\nHost: news.example\r\n"
              "Authorization: Basic dXNlcjpwYXNz\r\n\r\n");
    // A user without a password still sends the colon.
    HttpAddress userOnly = ParseHttpAddress("http://anna@news.example/").address;
    EXPECT_NE(BuildGetRequest(userOnly, "*/*", "A").find("Authorization: Basic " + Base64("anna:") + "\r\n"),
              std::string::npos);
}

TEST(HttpRequest, Base64MatchesTheStandardVectors) {
    const char* vectors[][2] = {{"", ""},
                                {"f", "Zg=="},
                                {"fo", "Zm8="},
                                {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="},
                                {"fooba", "Zm9vYmE="},
                                {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) EXPECT_EQ(Base64(plain), encoded) << plain;
    EXPECT_EQ(Base64(std::string("\xff\xfe\x00", 3)), "//4A");
}

}  // namespace
}  // namespace corvane::loopline
