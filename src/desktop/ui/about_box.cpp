/*
 * Builds the modal, fixed-size about dialog. A raised panel holds the drawn logo, the product and
 * credit labels and an empty version label, with an OK button below that accepts. The language
 * captions are applied after every control exists, and the version text is filled in only after
 * that. Labels are then resized to their possibly longer text, and the dialog is centred on the
 * primary screen.
 */
#include "desktop/ui/about_box.h"

#include "desktop/ui/about_box_names.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "desktop/ui/desktop_pictures.h"
#include "prefs/language_file.h"
#include "prefs/language_strings.h"
#include "prefs/ui/language_captions.h"

namespace quillo {

namespace {

// Sets the objectName and geometry, then returns the same pointer with its concrete type, so the
// caller can go on setting it up.
template <typename T>
T* Named(T* widget, const char* name, const QRect& place) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

// Only the position is given: adjustSize sizes the label to its text, so an empty text gives a
// small label until it is filled.
QLabel* TextLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

AboutBox::AboutBox(const LanguageStrings& strings, QWidget* parent)
    : AboutBox(strings, LanguageFile(), parent) {}

QString AboutBox::ownVersion() {
    return QStringLiteral(QUILLO_VERSION);
}

AboutBox::AboutBox(const LanguageStrings& strings, const LanguageFile& file, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QString::fromLatin1(about_box_names::kWindow));
    setModal(true);
    setFixedSize(298, 193);
    setFont(QFont(QStringLiteral("Arial"), 8));
    setWindowIcon(DrawApplicationIcon());

    auto* panel = Named(new QFrame(this), about_box_names::kPanel, QRect(8, 8, 281, 145));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);

    auto* logo = Named(new QLabel(panel), about_box_names::kProgramLogo, QRect(8, 8, 233, 65));
    logo->setScaledContents(true);
    logo->setPixmap(DrawProgramLogo(logo->size(), logo->devicePixelRatioF()));

    QLabel* product = TextLabel(panel, about_box_names::kProductNameLabel,
                                QStringLiteral("Quillo for Facebook"), QPoint(16, 80));
    QFont productFont = product->font();
    productFont.setPixelSize(16);
    product->setFont(productFont);
    product->setStyleSheet(QStringLiteral("color: #800000;"));
    // Sized again because the size from TextLabel was measured with the old font.
    product->adjustSize();

    QLabel* credit = TextLabel(panel, about_box_names::kMakerLabel,
                               QStringLiteral("by Rezidezo Zori Ruziva"), QPoint(16, 104));
    QFont creditFont = credit->font();
    creditFont.setItalic(true);
    credit->setFont(creditFont);
    credit->adjustSize();

    // Left empty here; the constructor finds it later by its objectName to fill in the version.
    TextLabel(panel, about_box_names::kVersionLabel, QString(), QPoint(88, 120));

    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), about_box_names::kOkButton,
                     QRect(111, 160, 75, 25));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setWindowTitle(strings.text(LanguageKey::AboutCaption));
    ApplyLanguageCaptions(file, this);
    auto* version = findChild<QLabel*>(QString::fromLatin1(about_box_names::kVersionLabel));
    // Set after ApplyLanguageCaptions, so the formatted version is the label's final text.
    version->setText(strings.format(LanguageKey::msgVersion, {ownVersion()}));
    // Translated captions may be longer than the English ones.
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        // The logo keeps its fixed 233×65 place, into which its pixmap is scaled.
        if (label != logo)
            label->adjustSize();
    }

    // Example: an available area centred at (960,520) and a dialog rect centred at (148,96) give
    // the position (812,424). With no primary screen, the dialog stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace quillo
