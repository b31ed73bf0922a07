/*
 * Checks how a request turns its host, path and parameters into a URL and a parameter string. The
 * tests run tables of cases and build a fresh request per row, so nothing carries over from one
 * row to the next. No request is sent and the handler is null throughout, which leaves only the
 * string handling at work.
 */
#include "engine/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using HttpRequestParams = std::map<std::string, std::string>;

// Asks only for the names in the expected map, so an extra parameter in the request would go
// unnoticed here. The comparison of the whole parameter string next to it catches that case.
HttpRequestParams paramsOf(Dez::HttpRequest& request, const HttpRequestParams& names) {
    HttpRequestParams found;
    for (const auto& entry : names) found[entry.first] = request.getParam(entry.first);
    return found;
}

TEST(HttpRequestTest, JoinsSchemeHostAndPath) {
    struct Case {
        const char* host;
        const char* path;
        bool secure;
        const char* url;
    };
    // A slash is added only if neither side brings one, and a doubled slash is kept:
    // "stats.example.org/" with "/x.php" gives "//x.php". An empty host gets no slash, an empty
    // path still gets one, and a query is cut off the URL.
    const Case cases[] = {
        {"stats.example.org", "zodezezu2.php", false, "http://stats.example.org/zodezezu2.php"},
        {"stats.example.org", "/zodezezu2.php", true, "https://stats.example.org/zodezezu2.php"},
        {"stats.example.org/", "x.php", false, "http://stats.example.org/x.php"},
        {"stats.example.org/", "/x.php", false, "http://stats.example.org//x.php"},
        {"", "x.php", false, "http://x.php"},
        {"", "x.php", true, "https://x.php"},
        {"host", "", false, "http://host/"},
        {"host", "x.php?op=1", false, "http://host/x.php"},
    };
    for (const Case& c : cases) {
        Dez::HttpRequest request(c.host, c.path, nullptr);
        request.setSecure(c.secure);
        EXPECT_EQ(c.url, request.getURL()) << c.host << " + " << c.path;
    }
}

TEST(HttpRequestTest, ParamStringIsSortedAndEscaped) {
    struct Case {
        HttpRequestParams params;
        const char* text;
    };
    // Only ASCII letters and digits stay as they are. Other bytes become a percent sign and two
    // lower-case hex digits, even "-" and "~", and a two-byte UTF-8 letter gives two escapes.
    const Case cases[] = {
        {{}, ""},
        {{{"version", "1"}, {"op", "GetKezcStats"}}, "op=GetKezcStats&version=1"},
        {{{"a b&c", "a b&c"}}, "a%20b%26c=a%20b%26c"},
        {{{"k", "-._~=?/+%"}}, "k=%2d%2e%5f%7e%3d%3f%2f%2b%25"},
        {{{"name", "caf\xc3\xa9"}}, "name=caf%c3%a9"},
        {{{"AZaz09", "AZaz09"}}, "AZaz09=AZaz09"},
        {{{"empty", ""}}, "empty="},
        // Byte-wise order: upper case before lower case, high bytes last.
        {{{"b", "1"}, {"B", "2"}, {"\xc3\xa9", "3"}, {"a", "4"}}, "B=2&a=4&b=1&%c3%a9=3"},
    };
    for (const Case& c : cases) {
        Dez::HttpRequest request("host", "/x.php", nullptr);
        for (const auto& [name, value] : c.params) request.setParam(name, value);
        EXPECT_EQ(c.text, request.getParamString());
    }
}

TEST(HttpRequestTest, PathQueryBecomesParameters) {
    struct Case {
        const char* given;
        const char* path;
        HttpRequestParams params;
        const char* paramString;
    };
    // The query starts at "?", so an "&" without one stays in the path. A repeated name keeps its
    // last value, and a piece without a name is dropped: "a=1&&=5&b=2" leaves a and b.
    const Case cases[] = {
        {"x.php?op=1&n=2", "x.php", {{"op", "1"}, {"n", "2"}}, "n=2&op=1"},
        {"x.php&a=b", "x.php&a=b", {}, ""},
        {"/x.php", "/x.php", {}, ""},
        {"x.php?a=&b=2", "x.php", {{"a", ""}, {"b", "2"}}, "a=&b=2"},
        {"x.php?a=1&b", "x.php", {{"a", "1"}, {"b", ""}}, "a=1&b="},
        {"x.php?a", "x.php", {{"a", ""}}, "a="},
        {"x.php?a=1&a=3", "x.php", {{"a", "3"}}, "a=3"},
        {"x.php?a=1&&=5&b=2", "x.php", {{"a", "1"}, {"b", "2"}}, "a=1&b=2"},
        {"x.php?", "x.php", {}, ""},
        {"?&=", "", {}, ""},
        {"?", "", {}, ""},
        {"", "", {}, ""},
    };
    for (const Case& c : cases) {
        Dez::HttpRequest request("host", c.given, nullptr);
        EXPECT_EQ(c.path, request.getPath()) << c.given;
        EXPECT_EQ(c.params, paramsOf(request, c.params)) << c.given;
        EXPECT_EQ(c.paramString, request.getParamString()) << c.given;
    }
}

TEST(HttpRequestTest, ParametersReplaceAndFormatNumbers) {
    Dez::HttpRequest request("host", "x.php", nullptr);
    EXPECT_EQ("", request.getParam("never"));
    request.setParam("n", -5);
    EXPECT_EQ("-5", request.getParam("n"));
    request.setParam("n", "text");
    EXPECT_EQ("text", request.getParam("n"));
    // The largest 32-bit int must come out in full, and the single "n=" shows that the earlier
    // values were replaced.
    request.setParam("n", 2147483647);
    EXPECT_EQ("n=2147483647", request.getParamString());
    EXPECT_TRUE(request.isValid());
    EXPECT_FALSE(request.isSecure());
}

}  // namespace
