#pragma once
// The objectNames of the preferences dialog and its controls, which language files, skins and
// tests look for.

namespace quillo::option_dialog_names {

inline constexpr char kWindow[] = "TOptionDlg";

// The check boxes, top to bottom.
inline constexpr char kAutorunBox[] = "chkAutorun";
inline constexpr char kAutoUpdateBox[] = "ChkAutoUpdate";
inline constexpr char kShowLastMessagesBox[] = "chkShowLastMsg";
inline constexpr char kAutoClearHistoryBox[] = "chkAutoClearHistory";
inline constexpr char kTurnOffNotifyBox[] = "chkturnofnotify";
inline constexpr char kDesktopNotifyBox[] = "chkDesktopNotify";
inline constexpr char kHideOfflineBox[] = "chkHideoffline";
inline constexpr char kRememberMainSizeBox[] = "chkRememberMain";
inline constexpr char kRememberChatSizeBox[] = "chkRememberSize";
inline constexpr char kDisableChatLogBox[] = "chkDisableChatlog";
inline constexpr char kShowStatusBox[] = "chkShowStatus";

inline constexpr char kOkButton[] = "PreferencesOKBtn";
inline constexpr char kCancelButton[] = "PreferencesCancelBtn";

} // namespace quillo::option_dialog_names
