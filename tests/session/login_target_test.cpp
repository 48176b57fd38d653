// Where the login form may send the credentials: the service's own hosts over TLS, whatever a
// rewritten login page names instead.
#include <gtest/gtest.h>

#include "session/endpoints.h"
#include "session/login_target.h"
#include "support/qt_printers.h"

using namespace quillo;

namespace {

Endpoints serviceEndpoints(bool plainSignIn) {
    Endpoints e;
    e.webHost = QStringLiteral("www.facebook.test");
    e.baseDomain = QStringLiteral("facebook.test");
    e.plainSignIn = plainSignIn;
    return e;
}

} // namespace

TEST(LoginPostTarget, OnlyTheServiceHostsOverTlsGetTheCredentials) {
    const struct {
        const char* action;
        const char* tlsOnly; // the target without plainSignIn; "" for refused
        const char* plain;   // the target with plainSignIn
    } cases[] = {
        // The service's own places.
        {"https://www.facebook.test/login.php?login_attempt=1",
         "https://www.facebook.test/login.php?login_attempt=1",
         "https://www.facebook.test/login.php?login_attempt=1"},
        {"https://login.facebook.test/login.php", "https://login.facebook.test/login.php",
         "https://login.facebook.test/login.php"},
        {"https://a.b.facebook.test/x", "https://a.b.facebook.test/x",
         "https://a.b.facebook.test/x"},
        {"https://www.facebook.test", "https://www.facebook.test", "https://www.facebook.test"},
        {"https://www.facebook.test?x=1", "https://www.facebook.test?x=1",
         "https://www.facebook.test?x=1"},
        {"https://www.facebook.test:443/login.php", "https://www.facebook.test:443/login.php",
         "https://www.facebook.test:443/login.php"},
        {"HTTPS://LOGIN.Facebook.TEST/Login.php", "https://login.facebook.test/Login.php",
         "https://login.facebook.test/Login.php"},
        {"https://www.facebook.test/login.php#@evil.test", "https://www.facebook.test/login.php",
         "https://www.facebook.test/login.php"},
        // Plain HTTP: only where the setup allows it.
        {"http://www.facebook.test/login.php", "", "http://www.facebook.test/login.php"},
        {"http://login.facebook.test/login.php", "", "http://login.facebook.test/login.php"},
        {"HTTP://www.facebook.test:80/login.php", "", "http://www.facebook.test:80/login.php"},
        {"http://www.facebook.test:443/login.php", "", ""},
        {"https://www.facebook.test:80/login.php", "", ""},
        // Other schemes.
        {"javascript:alert(1)", "", ""},
        {"ftp://www.facebook.test/login.php", "", ""},
        {"httpss://www.facebook.test/", "", ""},
        {"https:/www.facebook.test/login.php", "", ""},
        {"https:www.facebook.test/login.php", "", ""},
        {"/login.php", "", ""},
        {"//www.facebook.test/login.php", "", ""},
        {"", "", ""},
        // Foreign and look-alike hosts.
        {"https://evil.test/login.php", "", ""},
        {"https://facebook.test/login.php", "", ""},
        {"https://evilfacebook.test/login.php", "", ""},
        {"https://www.facebook.test.evil.test/login.php", "", ""},
        {"https://facebook.test.evil.test/", "", ""},
        {"https://www.facebook.testevil/", "", ""},
        {"https://.facebook.test/", "", ""},
        {"https://a..facebook.test/", "", ""},
        {"https://login.facebook.test./", "", ""},
        {"https://login_x.facebook.test/", "", ""},
        {"https://127.0.0.1/login.php", "", ""},
        {"https://[::1]/login.php", "", ""},
        {"https:///login.php", "", ""},
        // A user part, before or inside the service's name.
        {"https://www.facebook.test@evil.test/", "", ""},
        {"https://evil.test@www.facebook.test/", "", ""},
        {"https://www.facebook.test:443@evil.test/", "", ""},
        {"https://www.facebook.test%40evil.test/", "", ""},
        {"https://login.facebook.test%2eevil.test/", "", ""},
        {"https://evil.test#@www.facebook.test/", "", ""},
        {"https://evil.test?@www.facebook.test/", "", ""},
        // Ports other than the scheme's own, or not written plainly.
        {"https://www.facebook.test:8443/login.php", "", ""},
        {"https://www.facebook.test:0443/login.php", "", ""},
        {"https://www.facebook.test:/login.php", "", ""},
        {"https://www.facebook.test:443:443/", "", ""},
        {"https://evil.test:443.facebook.test/", "", ""},
        // What another parser reads differently: backslashes, whitespace, other alphabets.
        {"https://www.facebook.test\\@evil.test/", "", ""},
        {"https:\\\\evil.test\\login.php", "", ""},
        {"https://evil.test\\.facebook.test/", "", ""},
        {"https://www.facebook.test /login.php", "", ""},
        {"https://evil.test\t.facebook.test/", "", ""},
        {"https://www.facebook.test/login.php\n", "", ""},
        {"https://www.facebook.test/log in.php", "", ""},
        {"https://login.facebook.t\xd0\xb5st/", "", ""}, // a Cyrillic "e"
        {"https://login\xe3\x80\x82"
         "facebook.test/",
         "", ""}, // an ideographic full stop
    };
    for (const auto& c : cases) {
        const QString action = QString::fromUtf8(c.action);
        SCOPED_TRACE(c.action);
        EXPECT_EQ(loginPostTarget(action, serviceEndpoints(false)), QString::fromUtf8(c.tlsOnly));
        EXPECT_EQ(loginPostTarget(action, serviceEndpoints(true)), QString::fromUtf8(c.plain));
    }
}

TEST(LoginPostTarget, NamesComeFromTheEndpointsWhateverTheirCase) {
    Endpoints e = serviceEndpoints(false);
    e.webHost = QStringLiteral("Chat.Example.TEST");
    e.baseDomain = QStringLiteral("Service.TEST");
    EXPECT_EQ(loginPostTarget(u"https://chat.example.test/login.php", e),
              QStringLiteral("https://chat.example.test/login.php"));
    EXPECT_EQ(loginPostTarget(u"https://login.service.test/login.php", e),
              QStringLiteral("https://login.service.test/login.php"));
    EXPECT_EQ(loginPostTarget(u"https://www.facebook.test/login.php", e), QString());
    EXPECT_EQ(loginPostTarget(u"https://x.example.test/login.php", e), QString())
        << "the web host's own domain is not the service's";
    // Without a base domain only the web host is left.
    e.baseDomain.clear();
    EXPECT_EQ(loginPostTarget(u"https://chat.example.test/", e),
              QStringLiteral("https://chat.example.test/"));
    EXPECT_EQ(loginPostTarget(u"https://x.test/", e), QString());
    EXPECT_EQ(loginPostTarget(u"https://.x.test/", e), QString());
}
