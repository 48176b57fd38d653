/*
 * Builds the main window's widget tree: a stacked pair of pages above a fixed-height banner strip,
 * plus the menu bar. The login page holds the sign-in form with the signing-in panel laid over it.
 * The contact page holds the user header, an empty slot for the contact tree and the
 * recommendation panel. Each control gets its objectName from main_window_names through named().
 * User actions leave only as the class's signals, and the rest of the program reads the form and
 * changes what shows through the public getters and setters. The banner is kept unscaled in
 * banner_ and refitted to the strip on each resize.
 */
#include "app/ui/main_window.h"

#include "app/ui/main_window_names.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/ui/busy_command.h"
#include "app/ui/program_pictures.h"
#include "app/ui/skin.h"
#include "conversation/ui/link_label.h"
#include "desktop/ui/desktop_pictures.h"
#include "platform/ui/plain_text.h"
#include "prefs/language_strings.h"

namespace quillo {

namespace {

// Returns the same pointer with its own type, so a control can be created, named and stored in one
// expression.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The build methods fill the member pointers that every other method uses, so no method may run
// before the constructor ends. strings_ is a reference: the LanguageStrings must outlive the
// window.
MainWindow::MainWindow(const LanguageStrings& strings, QWidget* parent)
    : QMainWindow(parent)
    , strings_(strings) {
    setObjectName(QString::fromLatin1(main_window_names::kWindow));
    setWindowTitle(QStringLiteral("Quillo for Facebook"));
    setWindowIcon(DrawApplicationIcon());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pages_ = named(new QStackedWidget(central), main_window_names::kPages);
    loginPage_ = buildLoginPage();
    contactPage_ = buildContactPage();
    pages_->addWidget(loginPage_);
    pages_->addWidget(contactPage_);
    // Stretch 1 gives the pages all spare height; the banner strip below keeps kBannerHeight.
    column->addWidget(pages_, 1);
    column->addWidget(buildBanner());
    setCentralWidget(central);
    buildMenus();
}

QWidget* MainWindow::buildLoginPage() {
    auto* page = named(new QWidget, main_window_names::kLoginPage);
    auto* stack = new QStackedLayout(page);
    // StackAll keeps every widget of the stack visible at once, so panel1_ covers the form instead
    // of replacing it. showSigningPanel's raise() puts the panel on top.
    stack->setStackingMode(QStackedLayout::StackAll);

    auto* form = named(new QWidget, main_window_names::kLoginForm);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(18, 18, 18, 18);
    auto* picture = named(new QLabel(form), main_window_names::kLoginPicture);
    // The label's device pixel ratio is passed so the picture is drawn for the label's screen
    // density.
    picture->setPixmap(LoginPicture(picture->devicePixelRatioF()));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    lblLoginError_ = named(new QLabel(form), main_window_names::kLoginErrorLabel);
    lblLoginError_->setWordWrap(true);
    lblLoginError_->setAlignment(Qt::AlignCenter);
    // A dynamic property that style sheet selectors can match to style the error text.
    lblLoginError_->setProperty("error", true);
    lblLoginError_->hide();
    column->addWidget(lblLoginError_);
    // The intro text comes from strings_ once, at construction.
    lblIntro_ = named(new QLabel(strings_.text(LanguageKey::msgIntro), form),
                      main_window_names::kIntroLabel);
    lblIntro_->setWordWrap(true);
    column->addWidget(lblIntro_);

    auto* fields = new QFormLayout;
    emailField_ = named(new QLineEdit(form), main_window_names::kEmailField);
    passwordField_ = named(new QLineEdit(form), main_window_names::kPasswordField);
    passwordField_->setEchoMode(QLineEdit::Password);
    auto* emailLabel =
        named(new QLabel(QStringLiteral("Email:"), form), main_window_names::kEmailLabel);
    auto* passwordLabel =
        named(new QLabel(QStringLiteral("Password:"), form), main_window_names::kPasswordLabel);
    // Buddies send the focus to the field when a label's shortcut is used.
    emailLabel->setBuddy(emailField_);
    passwordLabel->setBuddy(passwordField_);
    fields->addRow(emailLabel, emailField_);
    fields->addRow(passwordLabel, passwordField_);
    column->addLayout(fields);

    rememberBox_ = named(new QCheckBox(QStringLiteral("Remember email and password."), form),
                         main_window_names::kRememberBox);
    autoSignInBox_ = named(new QCheckBox(QStringLiteral("Sign in automatically "), form),
                           main_window_names::kAutoSignInBox);
    column->addWidget(rememberBox_);
    // Its text is set when it shows, from the language strings of that moment.
    lblPasswordInFile_ = named(new QLabel(form), main_window_names::kPasswordInFileNote);
    lblPasswordInFile_->setWordWrap(true);
    lblPasswordInFile_->hide();
    // The note sits between the two boxes, directly under the remember box it explains.
    column->addWidget(lblPasswordInFile_);
    column->addWidget(autoSignInBox_);
    // Keeps automatic sign-in possible only while remembering. Unticking remember also unticks and
    // disables the auto box. Ticking it again re-enables the box but leaves it unticked.
    connect(rememberBox_, &QCheckBox::toggled, this, [this](bool remember) {
        if (!remember)
            autoSignInBox_->setChecked(false);
        autoSignInBox_->setEnabled(remember);
    });

    signInButton_ =
        named(new QPushButton(QStringLiteral("Sign in"), form), main_window_names::kSignInButton);
    signInButton_->setDefault(true);
    signInButton_->setAutoDefault(true);
    column->addWidget(signInButton_, 0, Qt::AlignHCenter);
    // Every way of signing in ends in this one signal.
    connect(signInButton_, &QPushButton::clicked, this, &MainWindow::signInClicked);
    // Enter in either field signs in, as the default button of the page does.
    connect(emailField_, &QLineEdit::returnPressed, signInButton_, &QPushButton::click);
    // click() does nothing on a disabled button, so Enter cannot start a sign-in while
    // setSignInEnabled(false) holds.
    connect(passwordField_, &QLineEdit::returnPressed, signInButton_, &QPushButton::click);

    auto* forgot = named(new LinkLabel(QStringLiteral("Forgot password"), form),
                         main_window_names::kForgotPasswordLink);
    column->addWidget(forgot, 0, Qt::AlignHCenter);
    connect(forgot, &LinkLabel::clicked, this, &MainWindow::forgotPasswordRequested);
    column->addStretch(1);
    stack->addWidget(form);
    // Down the page as it reads: the fields, the two boxes, Sign in, then the link.
    QWidget::setTabOrder(emailField_, passwordField_);
    QWidget::setTabOrder(passwordField_, rememberBox_);
    QWidget::setTabOrder(rememberBox_, autoSignInBox_);
    QWidget::setTabOrder(autoSignInBox_, signInButton_);
    QWidget::setTabOrder(signInButton_, forgot);

    // The signing-in panel lies over the whole form while it shows.
    panel1_ = named(new QLabel(QStringLiteral("Signing in...")), main_window_names::kSigningPanel);
    panel1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    panel1_->setWordWrap(true);
    // An opaque background hides the form beneath while the panel shows.
    panel1_->setAutoFillBackground(true);
    auto* panelColumn = new QVBoxLayout(panel1_);
    // The 60-pixel top margin leaves the top-aligned caption room above the busy picture and
    // Cancel.
    panelColumn->setContentsMargins(18, 60, 18, 18);
    auto* busy = named(new QLabel(panel1_), main_window_names::kBusyPicture);
    busy->setPixmap(BusyPicture(busy->devicePixelRatioF()));
    busy->setAlignment(Qt::AlignCenter);
    panelColumn->addWidget(busy);
    cancelButton_ =
        named(new QPushButton(QStringLiteral("Cancel"), panel1_), main_window_names::kCancelButton);
    cancelButton_->setAutoDefault(true); // Enter presses it when it has the focus
    panelColumn->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    panelColumn->addStretch(1);
    connect(cancelButton_, &QPushButton::clicked, this, &MainWindow::cancelClicked);
    stack->addWidget(panel1_);
    // The panel stays hidden until showSigningPanel; the form is the stack's current widget.
    panel1_->hide();
    stack->setCurrentWidget(form);
    return page;
}

QWidget* MainWindow::buildContactPage() {
    auto* page = named(new QWidget, main_window_names::kContactPage);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = named(new QFrame(page), main_window_names::kUserHeader);
    auto* headerRow = new QHBoxLayout(header);
    profileImg_ = named(new QLabel(header), main_window_names::kUserPicture);
    // The picture is shown at a fixed 50×50. Scaled contents stretch any pixmap from
    // setUserPicture to that size, whatever its proportions.
    profileImg_->setFixedSize(kUserPictureSize);
    profileImg_->setScaledContents(true);
    profileImg_->setPixmap(DefaultUserPicture(profileImg_->devicePixelRatioF()));
    headerRow->addWidget(profileImg_);
    auto* nameColumn = new QVBoxLayout;
    userName_ = named(new QLabel(header), main_window_names::kUserNameLabel);
    // A dynamic property for style sheet selectors, like "error" on the login page.
    userName_->setProperty("userName", true);
    nameColumn->addWidget(userName_);
    signOut_ =
        named(new LinkLabel(QStringLiteral("Sign out"), header), main_window_names::kSignOutLink);
    nameColumn->addWidget(signOut_, 0, Qt::AlignLeft);
    headerRow->addLayout(nameColumn, 1);
    connect(signOut_, &LinkLabel::clicked, this, &MainWindow::signOutRequested);
    column->addWidget(header);

    // An empty slot with stretch 1; setContactTree puts the tree here later and it takes the
    // page's spare height.
    treePlace_ = new QVBoxLayout;
    treePlace_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(treePlace_, 1);

    panel4_ = named(new QFrame(page), main_window_names::kRecommendPanel);
    panel4_->setStyleSheet(RecommendPanelStyleSheet()); // no skin reaches these two
    // 75 is the unfolded height; toggleRecommendPanel switches between it and 30.
    panel4_->setFixedHeight(75);
    auto* outer = new QVBoxLayout(panel4_);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* panel5 = named(new QFrame(panel4_), main_window_names::kRecommendLinks);
    auto* links = new QVBoxLayout(panel5);
    links->setContentsMargins(6, 2, 6, 2);
    links->setSpacing(1);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(named(new QLabel(QStringLiteral("Recommend Quillo"), panel5),
                              main_window_names::kRecommendTitle),
                        1);
    foldButton_ =
        named(new LinkLabel(QStringLiteral("x"), panel5), main_window_names::kRecommendFoldButton);
    // The visible caption "x" says nothing to a screen reader, so the accessible name carries the
    // meaning, and toggleRecommendPanel swaps it with the state.
    foldButton_->setAccessibleName(strings_.text(LanguageKey::msgAccessFoldRecommend));
    titleRow->addWidget(foldButton_);
    links->addLayout(titleRow);
    sendMailLink_ = named(new LinkLabel(QStringLiteral("Private Message Friend(s)"), panel5),
                          main_window_names::kSendMailLink);
    sendWallLink_ = named(new LinkLabel(QStringLiteral("Post on Friend(s) Wall"), panel5),
                          main_window_names::kSendWallLink);
    // Both links start disabled; setBulkCommandsEnabled switches them together.
    sendMailLink_->setEnabled(false);
    sendWallLink_->setEnabled(false);
    links->addWidget(sendMailLink_);
    links->addWidget(sendWallLink_);
    outer->addWidget(panel5);
    column->addWidget(panel4_);
    connect(foldButton_, &LinkLabel::clicked, this, &MainWindow::toggleRecommendPanel);
    connect(sendMailLink_, &LinkLabel::clicked, this, &MainWindow::sendMailRequested);
    connect(sendWallLink_, &LinkLabel::clicked, this, &MainWindow::sendWallRequested);
    return page;
}

QWidget* MainWindow::buildBanner() {
    // Created without a parent; the constructor's column->addWidget reparents it. Its text shows
    // until a banner picture covers it.
    panel2_ =
        named(new QLabel(strings_.text(LanguageKey::msgBanner)), main_window_names::kBannerStrip);
    panel2_->setAlignment(Qt::AlignCenter);
    panel2_->setFixedHeight(kBannerHeight);
    // clMoneyGreen, the strip's colour until a banner covers it.
    QPalette strip = panel2_->palette();
    strip.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));
    panel2_->setPalette(strip);
    panel2_->setAutoFillBackground(true);
    auto* inside = new QVBoxLayout(panel2_);
    inside->setContentsMargins(0, 0, 0, 0);
    // A LinkLabel with no text serves as the picture holder, so a click on the picture becomes
    // bannerClicked.
    auto* banner = named(new LinkLabel(QString(), panel2_), main_window_names::kBannerPicture);
    connect(banner, &LinkLabel::clicked, this, &MainWindow::bannerClicked);
    advImg_ = banner;
    advImg_->setAccessibleName(strings_.text(LanguageKey::msgAccessBanner));
    advImg_->setAlignment(Qt::AlignCenter);
    // The strip's width is the window's: a wide banner is fitted to it, never widens it.
    advImg_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The picture label stays hidden until setBannerPicture receives a non-null picture.
    advImg_->hide();
    inside->addWidget(advImg_);
    return panel2_;
}

void MainWindow::buildMenus() {
    // The "&" marks the letter that Alt (in the bar) or the letter alone (in an open menu)
    // chooses; the language files may mark their own. Commands with a key of the desktop's
    // (Quit, Help, Preferences) show it beside their caption.
    auto action = [this](QMenu* menu, const char* name, const QString& caption, auto signal,
                         QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
        // The lambda adds a named action, gives it the desktop's shortcuts for key (none when
        // UnknownKey) and forwards triggered to the given signal. It returns the item so callers
        // can keep it or add another shortcut.
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        if (key != QKeySequence::UnknownKey)
            item->setShortcuts(key);
        connect(item, &QAction::triggered, this, signal);
        return item;
    };
    QMenu* messenger =
        named(menuBar()->addMenu(QStringLiteral("&Messenger")), main_window_names::kMessengerMenu);
    signOutCommand_ = action(messenger, main_window_names::kSignOutCommand,
                             QStringLiteral("&Sign out"), &MainWindow::signOutRequested);
    // Sign out starts disabled; setSignOutEnabled turns it on, and showLoginPage turns it off
    // again.
    signOutCommand_->setEnabled(false);
    action(messenger, main_window_names::kExitCommand, QStringLiteral("E&xit"),
           &MainWindow::exitRequested, QKeySequence::Quit);
    QMenu* tools =
        named(menuBar()->addMenu(QStringLiteral("&Tools")), main_window_names::kToolsMenu);
    action(tools, main_window_names::kSearchLogsCommand,
           strings_.text(LanguageKey::msgSearchLogsCommand), &MainWindow::searchLogsRequested)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    action(tools, main_window_names::kPreferencesCommand, QStringLiteral("&Preferences"),
           &MainWindow::preferencesRequested, QKeySequence::Preferences);
    QMenu* help = named(menuBar()->addMenu(QStringLiteral("&Help")), main_window_names::kHelpMenu);
    action(help, main_window_names::kHelpCommand, QStringLiteral("&Help"),
           &MainWindow::helpRequested, QKeySequence::HelpContents);
    // Kept so showUpdateCheckBusy can mark this command as busy.
    updateCommand_ =
        action(help, main_window_names::kCheckForUpdateCommand, QStringLiteral("Check for &Update"),
               &MainWindow::checkForUpdateRequested);
    action(help, main_window_names::kHomePageCommand, QStringLiteral("Home &page"),
           &MainWindow::homePageRequested);
    action(help, main_window_names::kAboutCommand, QStringLiteral("&About"),
           &MainWindow::aboutRequested);
}

QObject* MainWindow::showUpdateCheckBusy(const QString& busyText) {
    // Parented to the window, so the busy marker goes with the window at the latest, even if the
    // caller never deletes it.
    return new BusyCommand(updateCommand_, busyText, this);
}

void MainWindow::showLoginPage() {
    // Each call resets the page state: focus moves to the email field, Sign in is enabled and Sign
    // out disabled, even when the login page already shows.
    pages_->setCurrentWidget(loginPage_);
    emailField_->setFocus();
    signInButton_->setEnabled(true);
    signOutCommand_->setEnabled(false);
    emit loginPageShown();
}

void MainWindow::showContactPage() {
    // The keys were on the login page, which is gone: they go to the contacts.
    const bool keysOnLogin = !focusWidget() || loginPage_->isAncestorOf(focusWidget());
    pages_->setCurrentWidget(contactPage_);
    // contactTree_ is null until setContactTree; the page still switches, but no widget takes the
    // focus.
    if (keysOnLogin && contactTree_)
        contactTree_->setFocus(Qt::OtherFocusReason);
}

bool MainWindow::contactPageShown() const {
    return pages_->currentWidget() == contactPage_;
}

void MainWindow::showLoginError(const QString& text) {
    // The panel is hidden first, so the overlay cannot cover the error.
    hideSigningPanel();
    lblLoginError_->setText(text);
    lblLoginError_->show();
}

void MainWindow::hideLoginError() {
    lblLoginError_->hide();
}

void MainWindow::showSigningPanel(const QString& caption, bool withCancel) {
    panel1_->setText(caption);
    // Cancel's visibility and enabled state both follow withCancel; setCancelEnabled can later
    // disable it while it stays shown.
    cancelButton_->setVisible(withCancel);
    cancelButton_->setEnabled(withCancel);
    panel1_->show();
    panel1_->raise();
}

void MainWindow::setSigningCaption(const QString& caption) {
    // Only the caption changes; visibility and the Cancel button are left as they are.
    panel1_->setText(caption);
}

void MainWindow::hideSigningPanel() {
    panel1_->hide();
}

bool MainWindow::signingPanelShown() const {
    // isHidden reports the panel's own hidden flag, so the answer holds even while the whole
    // window is hidden in the tray.
    return !panel1_->isHidden();
}

void MainWindow::setContactTree(QWidget* tree) {
    // Each call adds one more widget to the slot; contactTree_ keeps the latest one for
    // showContactPage.
    treePlace_->addWidget(tree);
    contactTree_ = tree;
    // The tree joins the page after its other controls: Tab reaches it where it shows.
    QWidget::setTabOrder(signOut_, tree);
    QWidget::setTabOrder(tree, foldButton_);
    QWidget::setTabOrder(foldButton_, sendMailLink_);
    QWidget::setTabOrder(sendMailLink_, sendWallLink_);
}

void MainWindow::showPasswordInFileNote() {
    lblPasswordInFile_->setText(strings_.text(LanguageKey::msgPasswordInFile));
    lblPasswordInFile_->show();
}

void MainWindow::setUserName(const QString& name) {
    showName(userName_, name);
}

void MainWindow::setUserPicture(const QPixmap& picture) {
    profileImg_->setPixmap(picture);
}

void MainWindow::setBannerText(const QString& text) {
    panel2_->setText(text);
}

void MainWindow::setBannerPicture(const QPixmap& picture, const QString& hint) {
    // The unscaled picture is kept, so each resize fits again from the original and a shrink
    // followed by a grow loses no detail.
    banner_ = picture;
    fitBanner();
    setPlainToolTip(advImg_, hint); // the maker's text
    // A null picture hides the label, and the strip's text shows again.
    advImg_->setVisible(!picture.isNull());
}

QPixmap MainWindow::bannerPicture() const {
    return banner_;
}

void MainWindow::fitBanner() {
    // strip is the area in logical pixels and shown is the banner's logical size. For example, a
    // 600×100 banner at pixel ratio 1 in a 300-pixel-wide strip exceeds it.
    const QSize strip(panel2_->width(), kBannerHeight);
    const QSizeF shown = QSizeF(banner_.size()) / banner_.devicePixelRatio();
    // The banner is shown as it is when it is null, before the strip has a width, or when it
    // already fits inside the strip.
    if (banner_.isNull() || strip.width() <= 0 ||
        (shown.width() <= strip.width() && shown.height() <= strip.height())) {
        advImg_->setPixmap(banner_);
        return;
    }
    // Drawn at the screen's density, so that it stays sharp at a scale of 2.
    const qreal ratio = devicePixelRatioF();
    // Continuing the example at ratio 2, the target is 600×128 device pixels. A 600×100 banner
    // keeps its aspect ratio and stays 600×100, which is 300×50 logical once the ratio is set
    // below.
    QPixmap fitted = banner_.scaled(strip * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    advImg_->setPixmap(fitted);
}

void MainWindow::toggleRecommendPanel() {
    // The fold state lives only in the button's text, so anything that changes that text changes
    // what the next toggle does.
    const bool unfolded = foldButton_->text() == u"x";
    // Folding shrinks the panel to 30, which leaves room for little more than the title row.
    panel4_->setFixedHeight(unfolded ? 30 : 75);
    foldButton_->setText(unfolded ? QStringLiteral("^") : QStringLiteral("x"));
    foldButton_->setAccessibleName(strings_.text(unfolded ? LanguageKey::msgAccessUnfoldRecommend
                                                          : LanguageKey::msgAccessFoldRecommend));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing only puts the window away; the program goes on (in the tray).
    event->ignore();
    // Receivers of closedByUser decide whether the window is hidden or minimised.
    emit closedByUser();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, then the intro alignment and the banner fit are applied again,
    // and the new size is announced.
    QMainWindow::resizeEvent(event);
    centreIntro();
    fitBanner();
    // size() excludes the window frame; receivers store this value.
    emit resized(size());
}

void MainWindow::centreIntro() {
    lblIntro_->setAlignment(Qt::AlignHCenter);
}

QString MainWindow::email() const {
    return emailField_->text();
}

QString MainWindow::password() const {
    return passwordField_->text();
}

void MainWindow::setCredentials(const QString& email, const QString& password) {
    emailField_->setText(email);
    passwordField_->setText(password);
}

bool MainWindow::remembersSignIn() const {
    return rememberBox_->isChecked();
}

bool MainWindow::signsInAutomatically() const {
    return autoSignInBox_->isChecked();
}

void MainWindow::setSignInChoices(bool remember, bool automatic) {
    rememberBox_->setChecked(remember);
    // The same rule as the remember box's toggle handler: remember=false with automatic=true
    // leaves the auto box unticked and disabled.
    autoSignInBox_->setChecked(remember && automatic);
    autoSignInBox_->setEnabled(remember);
}

bool MainWindow::signInEnabled() const {
    return signInButton_->isEnabled();
}

void MainWindow::setSignInEnabled(bool enabled) {
    signInButton_->setEnabled(enabled);
}

void MainWindow::setCancelEnabled(bool enabled) {
    cancelButton_->setEnabled(enabled);
}

void MainWindow::setSignOutEnabled(bool enabled) {
    signOutCommand_->setEnabled(enabled);
}

void MainWindow::setBulkCommandsEnabled(bool enabled) {
    // The two links are always switched together; the panel has no state in which only one is
    // enabled.
    sendMailLink_->setEnabled(enabled);
    sendWallLink_->setEnabled(enabled);
}

} // namespace quillo
