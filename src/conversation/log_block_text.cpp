#include "conversation/log_block_text.h"

#include "conversation/character_references.h"
#include "conversation/emoticons.h"
#include "conversation/message_block.h"

#include <QHash>

namespace quillo {

namespace {

constexpr QChar kLineSeparator = QChar(QChar::LineSeparator);
constexpr QChar kObjectCharacter = QChar(QChar::ObjectReplacementCharacter);

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The white space that a text document shows as one space between words and not at all at a
// line's start: every space character but the no-break space, and the paragraph separator,
// which starts a paragraph of its own.
bool isCollapsible(QChar c) {
    return c.isSpace() && c != QChar(QChar::Nbsp) && c != QChar(QChar::ParagraphSeparator);
}

// An element's start or end tag, as much of it as the block needs.
struct Tag {
    QStringView name; // as written
    bool closing = false;
    QStringView color; // the value of a "color" attribute
    QStringView src;   // the value of a "src" attribute
    qsizetype end = 0; // just after its ">" (or the end of the block when it has none)
};

// What starts at html[at] ("<") is a tag: a letter, "/", "!" or "?" follows it. Any other "<"
// is text.
bool startsTag(QStringView html, qsizetype at) {
    if (at + 1 >= html.size())
        return false;
    const QChar next = html[at + 1];
    return isAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?';
}

Tag readTag(QStringView html, qsizetype at) {
    Tag tag;
    const qsizetype n = html.size();
    qsizetype p = at + 1;
    if (p < n && html[p] == u'/') {
        tag.closing = true;
        ++p;
    }
    const qsizetype nameStart = p;
    while (p < n && (isAsciiLetter(html[p]) || html[p].isDigit()))
        ++p;
    tag.name = html.sliced(nameStart, p - nameStart);
    while (p < n && html[p] != u'>') {
        if (isCollapsible(html[p]) || html[p] == u'/') {
            ++p;
            continue;
        }
        const qsizetype attributeStart = p;
        while (p < n && !isCollapsible(html[p]) && html[p] != u'=' && html[p] != u'>' &&
               html[p] != u'/')
            ++p;
        const QStringView attribute = html.sliced(attributeStart, p - attributeStart);
        if (attributeStart == p) {
            ++p; // a stray character
            continue;
        }
        while (p < n && isCollapsible(html[p]))
            ++p;
        if (p >= n || html[p] != u'=')
            continue;
        ++p;
        while (p < n && isCollapsible(html[p]))
            ++p;
        QStringView value;
        if (p < n && (html[p] == u'"' || html[p] == u'\'')) {
            const QChar quote = html[p++];
            const qsizetype valueStart = p;
            while (p < n && html[p] != quote)
                ++p;
            value = html.sliced(valueStart, p - valueStart);
            if (p < n)
                ++p;
        } else {
            const qsizetype valueStart = p;
            while (p < n && !isCollapsible(html[p]) && html[p] != u'>')
                ++p;
            value = html.sliced(valueStart, p - valueStart);
        }
        if (attribute.compare(u"color", Qt::CaseInsensitive) == 0)
            tag.color = value;
        else if (attribute.compare(u"src", Qt::CaseInsensitive) == 0)
            tag.src = value;
    }
    tag.end = p < n ? p + 1 : n;
    return tag;
}

// The code of each emoticon picture, by its file name: the first (the typed) form of its row.
const QHash<QString, QString>& emoticonCodes() {
    static const QHash<QString, QString> codes = [] {
        QHash<QString, QString> byImage;
        for (const EmoticonRow& row : EmoticonTable()) {
            if (!row.image.isEmpty() && !byImage.contains(row.image.toString()))
                byImage.insert(row.image.toString(), DecodeCharacterReferences(row.code).trimmed());
        }
        return byImage;
    }();
    return codes;
}

QString emoticonCode(QStringView src) {
    const qsizetype slash = src.lastIndexOf(u'/');
    return emoticonCodes().value(src.sliced(slash + 1).toString());
}

// "Name (date time):" into its name and its date and time; a header of another shape is all
// name.
void readHeader(LogBlockText& block, QStringView header) {
    const qsizetype open = header.lastIndexOf(u" (");
    if (header.endsWith(u"):") && open >= 0) {
        block.name = header.first(open).toString();
        block.when = header.sliced(open + 2, header.size() - open - 4).toString();
    } else if (header.endsWith(u':')) {
        block.name = header.chopped(1).toString();
    } else {
        block.name = header.toString();
    }
}

} // namespace

LogBlockText ReadLogBlock(QStringView html, LogPictures pictures) {
    static const QString ownColor = ColorToHtml(kOwnMessageColor);
    LogBlockText block;
    // The text is never longer than the HTML: every element and reference gives fewer
    // characters than it takes (a picture's code fewer than its element). It is written in place.
    QString& text = block.text;
    text.resize(html.size());
    QChar* const begin = text.data();
    QChar* out = begin;
    const auto put = [&out](QStringView piece) {
        for (const QChar c : piece)
            *out++ = c;
    };
    const qsizetype n = html.size();
    // No space shows at the start of a line, nor after another space.
    bool dropSpace = true;
    // A block the program wrote starts with its header element; the header is its first line.
    bool header = false;
    bool seenContent = false;
    qsizetype headerEnd = -1;
    for (qsizetype i = 0; i < n;) {
        const QChar c = html[i];
        if (c == u'<' && startsTag(html, i)) {
            const Tag tag = readTag(html, i);
            i = tag.end;
            if (!seenContent && !tag.closing &&
                tag.name.compare(u"font", Qt::CaseInsensitive) == 0) {
                header = true;
                block.own = tag.color.compare(ownColor, Qt::CaseInsensitive) == 0;
            }
            seenContent = true;
            if (tag.closing)
                continue;
            if (tag.name.compare(u"br", Qt::CaseInsensitive) == 0) {
                if (header && headerEnd < 0)
                    headerEnd = out - begin;
                *out++ = kLineSeparator;
                dropSpace = true;
            } else if (tag.name.compare(u"img", Qt::CaseInsensitive) == 0) {
                if (pictures == LogPictures::ObjectCharacter) {
                    *out++ = kObjectCharacter;
                    dropSpace = false;
                } else if (const QString code = emoticonCode(tag.src); !code.isEmpty()) {
                    // The code took the space after it with it; it is given back.
                    put(code);
                    *out++ = u' ';
                    dropSpace = true;
                }
            }
            continue;
        }
        if (isCollapsible(c)) {
            if (!dropSpace)
                *out++ = u' ';
            dropSpace = true;
            ++i;
            continue;
        }
        if (c == QChar(QChar::ParagraphSeparator)) {
            // A paragraph of its own in the page; between paragraphs, a find sees a line feed.
            *out++ = u'\n';
            dropSpace = true;
            ++i;
            continue;
        }
        seenContent = true;
        if (c == u'&') {
            if (const CharacterReference ref = ReadCharacterReference(html, i); ref.length > 0) {
                put(ref.units);
                dropSpace = false;
                i += ref.length;
                continue;
            }
        }
        *out++ = c;
        dropSpace = false;
        ++i;
    }
    text.resize(out - begin);
    if (header && headerEnd >= 0) {
        readHeader(block, QStringView(text).first(headerEnd));
        block.messageStart = headerEnd + 1;
    } else {
        block.own = false;
    }
    return block;
}

QList<QStringView> MessageLines(const LogBlockText& block) {
    QList<QStringView> lines;
    for (const QStringView paragraph :
         QStringView(block.text).sliced(block.messageStart).split(u'\n'))
        lines.append(paragraph.split(kLineSeparator));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace quillo
