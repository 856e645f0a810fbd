#include "UriHost.h"

#include <gtest/gtest.h>

TEST(UriHost, ComparesHostsWhateverThePathAndPort) {
    EXPECT_TRUE(HaveEqualHosts("http://login.example/a?b", "https://login.example:8443/c"));
}

TEST(UriHost, TellsDifferentHostsApart) {
    EXPECT_FALSE(HaveEqualHosts("http://login.example/", "http://www.example/"));
    EXPECT_FALSE(HaveEqualHosts("http://login.example/", "http://login.example.org/"));
}

TEST(UriHost, IsCaseSensitive) {
    EXPECT_FALSE(HaveEqualHosts("http://Login.example/", "http://login.example/"));
}

TEST(UriHost, FindsNoHostInWhatIsNoUri) {
    EXPECT_FALSE(HaveEqualHosts("", ""));
    EXPECT_FALSE(HaveEqualHosts("no uri", "no uri"));
    EXPECT_FALSE(HaveEqualHosts("http://login.example/", ""));
    EXPECT_FALSE(HaveEqualHosts("about:blank", "about:blank"));
}

TEST(UriHost, ShowsTheSchemeAndTheHostOfAnAddress) {
    EXPECT_EQ(SchemeAndHost("https://login.example:8443/a?token=b#c"), "https://login.example");
    EXPECT_EQ(SchemeAndHost("HTTP://name:secret@login.example"), "http://login.example");
    EXPECT_EQ(SchemeAndHost("data:text/html,secret"), "data:");
    EXPECT_EQ(SchemeAndHost("file:///secret"), "file:");
    EXPECT_EQ(SchemeAndHost("about:blank"), "about:");
}

TEST(UriHost, ShowsNothingOfWhatIsNoUri) {
    EXPECT_EQ(SchemeAndHost(""), "");
    EXPECT_EQ(SchemeAndHost("/secret"), "");
    EXPECT_EQ(SchemeAndHost("no uri"), "");
}

TEST(UriHost, KnowsThatOnlyHttpsIsAsSecureAsHttps) {
    EXPECT_TRUE(IsAsSecureAs("https://login.example/", "https://www.example/"));
    EXPECT_TRUE(IsAsSecureAs("HTTPS://login.example/", "Https://www.example/"));
    EXPECT_FALSE(IsAsSecureAs("http://login.example/", "https://login.example/"));
    EXPECT_FALSE(IsAsSecureAs("httpsx://login.example/", "https://login.example/"));
    EXPECT_FALSE(IsAsSecureAs("about:blank", "https://login.example/"));
    EXPECT_FALSE(IsAsSecureAs("", "HTTPS://login.example/"));
}

TEST(UriHost, CallsAnythingAsSecureAsWhatHasNoHttps) {
    EXPECT_TRUE(IsAsSecureAs("http://login.example/", "http://login.example/"));
    EXPECT_TRUE(IsAsSecureAs("https://login.example/", "http://login.example/"));
    EXPECT_TRUE(IsAsSecureAs("http://login.example/", ""));
    EXPECT_TRUE(IsAsSecureAs("", "no uri"));
}
