#pragma once
// SpellChecker: one Hunspell dictionary and the words the user added to it. Reading a
// dictionary takes a tenth of a second and more, so it is read on a thread of the checker's
// own; until then every word counts as right. Answers are remembered, so a keystroke asks
// Hunspell about the word being typed at most, not again about every word of the input.
//
// The user's words are kept in a file of their own (one word a line, UTF-8), read with the
// dictionary and written anew whenever a word is added; a damaged file costs only its unreadable
// lines.
//
// Thread: made, used and destroyed on one thread (the user-interface thread); the reading
// thread is joined when the checker goes.

#include "platform/spelling_dictionaries.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QStringView>

#include <memory>

class Hunspell;
class QThread;

namespace quillo {

class SpellChecker final : public QObject {
    Q_OBJECT
public:
    // At most this many suggestions for a word.
    static constexpr int kMostSuggestions = 6;

    SpellChecker(const SpellingDictionaryFiles& dictionary, const QString& personalPath,
                 QObject* parent = nullptr);
    ~SpellChecker() override;

    // The dictionary's name ("de_DE").
    QString locale() const { return dictionary_.locale; }
    bool isReady() const { return hunspell_ != nullptr; }
    // Why the dictionary could not be used, once reading it ended without one.
    QString failure() const { return failure_; }

    bool isCorrect(QStringView word) const;
    // Hunspell's suggestions for a misspelt word, the likeliest first; none for a right one.
    QStringList suggestions(QStringView word) const;
    // Counts word as right from now on and keeps it in the user's file. False when the file
    // could not be written (see wordsNotKept); the word still counts as right until the end.
    bool addWord(const QString& word);

signals:
    // The dictionary was read: what was shown unchecked may be checked now.
    void ready();
    // A word was added: what was marked may be right now.
    void wordsChanged();
    // The user's words could not be written to path, for reason.
    void wordsNotKept(const QString& path, const QString& reason);

private:
    struct Read;
    void takeRead();
    std::string encode(QStringView word, bool* ok) const;
    QString decode(const std::string& bytes) const;

    SpellingDictionaryFiles dictionary_;
    QString personalPath_;
    QStringList personalWords_;
    std::unique_ptr<Read> read_; // written by the reading thread only, until it finishes
    std::unique_ptr<QThread> reader_;
    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_ = true;
    mutable QStringEncoder encoder_;
    mutable QStringDecoder decoder_;
    QString failure_;
    mutable QHash<QString, bool> answers_;
};

} // namespace quillo
