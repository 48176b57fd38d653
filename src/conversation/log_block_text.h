#pragma once
// The text of one chat log block, read from its HTML without a text document: what a reader of
// the log sees of it, for finding words in logs that are not (all) shown.
//
// The text is the one the log viewer's page holds for the block: the elements are left out, the
// character references resolved, runs of white space shown as one space (none at the start of a
// line), each <br> a line separator (U+2028), a paragraph separator a line feed (as between a
// document's paragraphs) and each picture one object character (U+FFFC), or the emoticon's code
// where a line is shown as text. A block written by the program starts with
// its header in the sender's colour, "Name (date time):", then a line break and the message.
//
// Pure functions; any thread.

#include <QList>
#include <QString>
#include <QStringView>

namespace quillo {

// How a picture of a block is given in its text.
enum class LogPictures {
    ObjectCharacter, // U+FFFC, as a text document holds it
    EmoticonCode,    // the code that makes the emoticon (":)"); nothing for another picture
};

struct LogBlockText {
    bool own = false; // the header is in the colour of the user's own messages
    QString name;     // the sender as the header names them; empty when there is no header
    QString when;     // the date and time the header gives, as written; may be empty
    QString text;     // the whole block: header, line separator, message
    qsizetype messageStart = 0; // where the message starts in text (0 without a header)
};

LogBlockText ReadLogBlock(QStringView html, LogPictures pictures = LogPictures::ObjectCharacter);

// The lines of the block's message, without the empty one its final line break leaves.
QList<QStringView> MessageLines(const LogBlockText& block);

} // namespace quillo
