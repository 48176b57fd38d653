/*
 * Holds the objectNames that MainWindow gives its controls through named(). Other windows' code,
 * the language files and the tests find those controls by these exact strings. Renaming a
 * constant's value breaks every lookup made by the old string, while renaming a constant only
 * touches C++ code. The names are grouped as the window is: the window and its page stack, the
 * login page with its overlay panel, the contact page, the banner strip, and the menus with their
 * commands.
 */
#pragma once
// The objectNames of the main window's controls that other windows' code, the language files
// and the tests look for: the names the controls have always had.

namespace quillo::main_window_names {

inline constexpr char kWindow[] = "TForm1";
inline constexpr char kPages[] = "PageControl1";

// The login page.
inline constexpr char kLoginPage[] = "TabSheet1";
// The form widget inside the login page's stacked layout; Panel1 lies over it while signing in.
inline constexpr char kLoginForm[] = "loginForm";
inline constexpr char kLoginPicture[] = "Image1";
inline constexpr char kLoginErrorLabel[] = "lblLoginError";
inline constexpr char kIntroLabel[] = "lblIntro";
inline constexpr char kEmailLabel[] = "lbEmail";
inline constexpr char kEmailField[] = "txtEmail";
inline constexpr char kPasswordLabel[] = "lbPassword";
inline constexpr char kPasswordField[] = "txtPassword";
inline constexpr char kRememberBox[] = "chkremember";
inline constexpr char kPasswordInFileNote[] = "lblPasswordInFile";
inline constexpr char kAutoSignInBox[] = "chkAuto";
inline constexpr char kSignInButton[] = "btnSignin";
inline constexpr char kForgotPasswordLink[] = "lbForgotPassword";
// The signing-in panel, a sibling of loginForm in the same stacked layout, shown over it.
inline constexpr char kSigningPanel[] = "Panel1";
inline constexpr char kBusyPicture[] = "Image2";
inline constexpr char kCancelButton[] = "btnCancel";

// The contact page.
inline constexpr char kContactPage[] = "TabSheet2";
inline constexpr char kUserHeader[] = "Panel3";
inline constexpr char kUserPicture[] = "profileImg";
inline constexpr char kUserNameLabel[] = "Label1";
inline constexpr char kSignOutLink[] = "lbSignOut";
inline constexpr char kRecommendPanel[] = "Panel4";
inline constexpr char kRecommendLinks[] = "Panel5";
inline constexpr char kRecommendTitle[] = "lbRecomend";
// The fold button, whose "x" or "^" text is also the fold state that toggleRecommendPanel reads.
inline constexpr char kRecommendFoldButton[] = "Label5";
inline constexpr char kSendMailLink[] = "lbSendMail";
inline constexpr char kSendWallLink[] = "lbSendWall";

// The banner strip below both pages.
inline constexpr char kBannerStrip[] = "Panel2";
// The label inside Panel2 that shows the banner picture and reports clicks on it.
inline constexpr char kBannerPicture[] = "advImg";

// The menus and their commands.
inline constexpr char kMessengerMenu[] = "Messenger1";
// Sign out starts disabled and is enabled through setSignOutEnabled.
inline constexpr char kSignOutCommand[] = "Signout1";
inline constexpr char kExitCommand[] = "Exit1";
inline constexpr char kToolsMenu[] = "Tools1";
inline constexpr char kSearchLogsCommand[] = "SearchLogs1";
inline constexpr char kPreferencesCommand[] = "Option1";
inline constexpr char kHelpMenu[] = "Help1";
inline constexpr char kHelpCommand[] = "Help2";
inline constexpr char kCheckForUpdateCommand[] = "Checkforupdate1";
inline constexpr char kHomePageCommand[] = "Homepage1";
inline constexpr char kAboutCommand[] = "About1";

} // namespace quillo::main_window_names
