#pragma once
// What a request carries to show the service that it comes from the signed-in session's page:
// the user's id and the page's two tokens. A worker that only makes requests gets them as a
// value when the engine starts it, and reads nothing of the shared session record for them.

#include <QString>

namespace quillo {

struct SessionTokens {
    QString userId;     // decimal digits
    QString postFormId; // post_form_id
    QString dtsg;       // fb_dtsg
};

} // namespace quillo
