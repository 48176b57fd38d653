#pragma once
// The objectNames of the bulk message dialog and its controls, which language files, skins and
// tests look for.

namespace quillo::bulk_dialog_names {

inline constexpr char kWindow[] = "TmsgDlg";
inline constexpr char kSendToLabel[] = "lbSendto";
inline constexpr char kRecipientList[] = "Memo1";
inline constexpr char kSubjectLabel[] = "lbSubject";
inline constexpr char kSubjectField[] = "Edit1";
inline constexpr char kTextField[] = "RichEdit1";
inline constexpr char kSendButton[] = "msgDlgSend";
inline constexpr char kCancelButton[] = "CancelBtn";

// The progress panel over the dialog while it sends.
inline constexpr char kProgressPanel[] = "Panel1";
inline constexpr char kSendingToLabel[] = "Label1";
inline constexpr char kStatusLabel[] = "lbStatus";
inline constexpr char kProgressBar[] = "ProgressBar1";
inline constexpr char kCloseButton[] = "msgDlgCloseBtn";

} // namespace quillo::bulk_dialog_names
