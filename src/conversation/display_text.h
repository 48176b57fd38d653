#pragma once
// A received message body as plain text for a reader: service escapes decoded, escaped line
// breaks and <Br> made real line breaks, HTML entities resolved. Markup is never interpreted,
// only kept as text, so hostile text shows as what it is.

#include <QString>

namespace quillo {

QString MessagePlainText(QString escaped);

// A name as the service wrote it (a friend's in the buddy list or on a line, the user's own),
// for showing and logging: its script-string escapes read ("\"" and "\/" as well as "\u"),
// then its character references, each once ("&amp;lt;" stays the typed "&lt;"). Every view
// shows a name through this, so one friend reads the same in the contact tree, the chat
// window, the notices and the console.
QString DisplayName(const QString& escaped);

} // namespace quillo
