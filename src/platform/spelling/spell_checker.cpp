/*
 * Checks spelling and gives suggestions with Hunspell for one dictionary, plus a personal word
 * list kept in a file. The constructor starts a low-priority thread that checks the dictionary
 * files, builds the Hunspell object and reads the personal words into a Read. When that thread
 * finishes, takeRead runs on this object's thread, adopts the result, sets up the encoding and
 * emits ready(). Until then, or when loading fails and failure_ is set, hunspell_ is null and
 * every word counts as correct. Answers are cached per word, and addWord updates Hunspell, the
 * cache and the file together.
 */
#include "platform/spelling/spell_checker.h"

#include "platform/spelling_dictionaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <hunspell.hxx>

namespace quillo {

namespace {

// The user's file is read up to this size and this many words; beyond that it is no word list.
constexpr qint64 kLargestPersonalFile = 1 << 20;
// Words past this count are skipped, though the file is still read up to kLargestPersonalFile
// bytes.
constexpr int kMostPersonalWords = 20000;
// Answers remembered before the memory starts again.
constexpr int kMostAnswers = 50000;

// Rejects empty and overlong words and any holding whitespace, a control character or U+FFFD, the
// mark of undecodable UTF-8; no accepted word can span two lines of the file.
bool isPersonalWord(QStringView word) {
    if (word.isEmpty() || word.size() > kLongestSpellingWord)
        return false;
    for (const QChar c : word) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}

QStringList readPersonalWords(const QString& path) {
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    // A multi-byte character cut at the size limit decodes to U+FFFD, and isPersonalWord then
    // drops that word.
    const QString text = QString::fromUtf8(file.read(kLargestPersonalFile));
    for (const QStringView line : QStringView(text).split(u'\n')) {
        const QStringView word = line.trimmed();
        // The limit is checked before duplicates are removed, so duplicates count toward it.
        if (isPersonalWord(word) && words.size() < kMostPersonalWords)
            words.append(word.toString());
    }
    words.removeDuplicates();
    return words;
}

// Both files open, and the word list starts with its count of words, as every one does.
bool looksReadable(const SpellingDictionaryFiles& dictionary) {
    QFile affixes(dictionary.affixes);
    QFile words(dictionary.words);
    if (!affixes.open(QIODevice::ReadOnly) || !words.open(QIODevice::ReadOnly))
        return false;
    bool isCount = false;
    QByteArray first = words.readLine(64).trimmed();
    // A UTF-8 byte order mark is removed before the count is parsed.
    if (first.startsWith("\xEF\xBB\xBF"))
        first.remove(0, 3);
    // Example: a first line "49000" passes, while an empty line or a word fails; only this line is
    // checked.
    first.toUInt(&isCount);
    return isCount;
}

} // namespace

// Filled by the reader thread and handed over whole to takeRead; when readable is false the other
// members stay empty.
struct SpellChecker::Read {
    bool readable = false;
    std::unique_ptr<Hunspell> hunspell;
    QStringList personalWords;
};

SpellChecker::SpellChecker(const SpellingDictionaryFiles& dictionary, const QString& personalPath,
                           QObject* parent)
    : QObject(parent)
    , dictionary_(dictionary)
    , personalPath_(personalPath) {
    // With no dictionary no thread starts, so takeRead never runs and ready() is never emitted.
    if (dictionary_.isNull()) {
        failure_ = QStringLiteral("There is no dictionary for the language");
        return;
    }
    reader_.reset(QThread::create([this] {
        auto read = std::make_unique<Read>();
        read->readable = looksReadable(dictionary_);
        if (!read->readable) {
            read_ = std::move(read);
            return;
        }
        read->hunspell =
            std::make_unique<Hunspell>(QFile::encodeName(dictionary_.affixes).constData(),
                                       QFile::encodeName(dictionary_.words).constData());
        read->personalWords = readPersonalWords(personalPath_);
        read_ = std::move(read);
    }));
    reader_->setObjectName(QStringLiteral("Spelling dictionary"));
    // Queued, so takeRead runs on this object's thread after the reader has stopped writing read_.
    connect(reader_.get(), &QThread::finished, this, &SpellChecker::takeRead, Qt::QueuedConnection);
    reader_->start(QThread::LowPriority);
}

SpellChecker::~SpellChecker() {
    // Waits for the reader, whose lambda captures this, before the members go away.
    if (reader_)
        reader_->wait();
}

void SpellChecker::takeRead() {
    // Nothing is adopted when the reader left no result.
    if (!read_)
        return;
    std::unique_ptr<Read> read = std::move(read_);
    if (!read->readable) {
        // Hunspell would take it for a dictionary without words and mark every word.
        failure_ = QStringLiteral("The dictionary %1 cannot be read")
                       .arg(QDir::toNativeSeparators(dictionary_.words));
        return;
    }
    // Any spelling of UTF-8 uses Qt's UTF-8 conversion; other encodings need a codec, and an
    // unknown one leaves the checker without Hunspell.
    const std::string encoding = read->hunspell->get_dict_encoding();
    utf8_ = QByteArrayView(encoding.data(), qsizetype(encoding.size()))
                .compare("UTF-8", Qt::CaseInsensitive) == 0;
    if (!utf8_) {
        encoder_ = QStringEncoder(encoding.c_str());
        decoder_ = QStringDecoder(encoding.c_str());
        if (!encoder_.isValid() || !decoder_.isValid()) {
            failure_ = QStringLiteral("The dictionary's encoding %1 is not known")
                           .arg(QString::fromLatin1(encoding));
            return;
        }
    }
    // hunspell_ is set only here, after the encoding checks pass.
    hunspell_ = std::move(read->hunspell);
    personalWords_ = std::move(read->personalWords);
    for (const QString& word : std::as_const(personalWords_)) {
        bool ok = false;
        const std::string bytes = encode(word, &ok);
        // A word the encoding cannot represent is not added to Hunspell but stays in the list.
        if (ok)
            hunspell_->add(bytes);
    }
    // Drops answers cached before Hunspell was in place.
    answers_.clear();
    emit ready();
}

std::string SpellChecker::encode(QStringView word, bool* ok) const {
    if (utf8_) {
        *ok = true;
        return word.toUtf8().toStdString();
    }
    // The encoder keeps state between calls; resetting it keeps one word's error from carrying
    // into the next.
    encoder_.resetState();
    const QByteArray bytes = encoder_.encode(word);
    // A character the dictionary's encoding lacks is in none of its words.
    *ok = !encoder_.hasError();
    return bytes.toStdString();
}

QString SpellChecker::decode(const std::string& bytes) const {
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    if (utf8_)
        return QString::fromUtf8(view);
    decoder_.resetState();
    return decoder_.decode(view);
}

bool SpellChecker::isCorrect(QStringView word) const {
    // With no dictionary loaded, or for an empty or overlong word, the answer is true and is not
    // cached.
    if (!hunspell_ || word.isEmpty() || word.size() > kLongestSpellingWord)
        return true;
    const QString key = word.toString();
    if (const auto known = answers_.constFind(key); known != answers_.cend())
        return *known;
    bool ok = false;
    const std::string bytes = encode(word, &ok);
    const bool right = ok && hunspell_->spell(bytes);
    // A full cache is emptied whole rather than trimmed, and refills as words are checked.
    if (answers_.size() >= kMostAnswers)
        answers_.clear();
    answers_.insert(key, right);
    return right;
}

QStringList SpellChecker::suggestions(QStringView word) const {
    QStringList found;
    // Correct words, and every word before loading, get no suggestions; past here hunspell_ is
    // non-null.
    if (isCorrect(word))
        return found;
    bool ok = false;
    const std::string bytes = encode(word, &ok);
    if (!ok)
        return found;
    for (const std::string& suggestion : hunspell_->suggest(bytes)) {
        const QString text = decode(suggestion);
        // Empty or repeated suggestions after decoding are skipped, and at most kMostSuggestions
        // are kept.
        if (!text.isEmpty() && !found.contains(text))
            found.append(text);
        if (found.size() == kMostSuggestions)
            break;
    }
    return found;
}

// Returns false, changing nothing, for a word isPersonalWord refuses; it also returns false when
// the file cannot be written, but the word is already taken in for this session.
bool SpellChecker::addWord(const QString& word) {
    const QString added = word.trimmed();
    if (!isPersonalWord(added))
        return false;
    if (hunspell_) {
        bool ok = false;
        const std::string bytes = encode(added, &ok);
        if (ok)
            hunspell_->add(bytes);
    }
    // Cached as correct even when Hunspell could not take the word, or is not loaded, so isCorrect
    // accepts it from now on.
    answers_.insert(added, true);
    if (!personalWords_.contains(added))
        personalWords_.append(added);
    emit wordsChanged();

    QDir().mkpath(QFileInfo(personalPath_).absolutePath());
    // QSaveFile writes a temporary file and replaces the list only on commit, so a failed write
    // leaves the previous file in place.
    QSaveFile file(personalPath_);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(personalWords_.join(u'\n').toUtf8());
        file.write("\n");
        if (file.commit())
            return true;
    }
    // Reports the failure with the native path and the file's error text.
    emit wordsNotKept(QDir::toNativeSeparators(personalPath_), file.errorString());
    return false;
}

} // namespace quillo
