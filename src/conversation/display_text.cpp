/*
 * Turns escaped service text into plain text for showing, undoing backslash and Unicode escapes
 * before line breaks and HTML entities.
 */
#include "conversation/display_text.h"

#include "conversation/character_references.h"
#include "conversation/text_codecs.h"
#include "session/html_entities.h"

namespace quillo {

QString MessagePlainText(QString escaped) {
    // A two-character "\n" becomes <Br> first, so that it and any <br> already in the text become
    // real line breaks together.
    escaped.replace(QStringLiteral("\\n"), QStringLiteral("<Br>"));
    QString text = DecodeUnicodeEscapes(StripBackslashEscapes(escaped));
    text.replace(QStringLiteral("<Br>"), QStringLiteral("\n"), Qt::CaseInsensitive);
    return DecodeEntities(text);
}

QString DisplayName(const QString& escaped) {
    return DecodeCharacterReferences(DecodeUnicodeEscapes(StripBackslashEscapes(escaped)));
}

} // namespace quillo
