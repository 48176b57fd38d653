#pragma once
// The objectNames of a chat tab and its controls, which language files, skins and tests look for.

namespace quillo::chat_tab_names {

inline constexpr char kTab[] = "ChatTab";

// The panel above the conversation.
inline constexpr char kTopPanel[] = "toppanel";
inline constexpr char kFriendPicture[] = "Picture";
inline constexpr char kStatusLabel[] = "Status";
inline constexpr char kShowLogLink[] = "Label2";
inline constexpr char kSaveLink[] = "Label1";
inline constexpr char kClearHistoryLink[] = "TntLabel1";
inline constexpr char kCloseButton[] = "SpeedButton1";

// The format panel below the conversation, and the send button beside the input.
inline constexpr char kFormatPanel[] = "FormatPanel";
inline constexpr char kBoldButton[] = "btnBold";
inline constexpr char kUnderlineButton[] = "btnUnderLine";
inline constexpr char kEmoticonButton[] = "btnemot";
inline constexpr char kSendButton[] = "CancelBtn";

} // namespace quillo::chat_tab_names
