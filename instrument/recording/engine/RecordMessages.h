#pragma once

// Texts the recording formats give the user (UTF-8). %1 and %2 stand for a path and the system's
// reason (MessageText::format).
namespace recording::messages {

// Readers of text and hex recordings.
inline constexpr const char* kNotOurFile = "你选择的不是本软件生成的文件！";
inline constexpr const char* kBadProperty = "解析格式信息错误!";
inline constexpr const char* kBadLine = "格式错误！";
inline constexpr const char* kBadChecksum = "校验时发生错误！";
inline constexpr const char* kBadRecordType = "格式错误!";

// Failures the recorder reports instead of ending silently.
inline constexpr const char* kNoFormat = "没有可记录的数据格式，记录未启动。";
inline constexpr const char* kFolderExists = "文件夹“%1”已存在，请另选一个名称。";
inline constexpr const char* kCannotCreateFolder = "无法创建文件夹“%1”：%2";
inline constexpr const char* kCannotCreate = "无法创建文件“%1”：%2";
inline constexpr const char* kCannotWrite = "写入文件“%1”时出错：%2。记录已停止，已写入的数据仍可读取。";
inline constexpr const char* kSizeLimit = "WAV文件即将超过4GB的上限，记录已停止。已写入的数据仍可读取。";
inline constexpr const char* kCannotOpen = "无法打开文件“%1”：%2";
inline constexpr const char* kCannotRead = "读取文件“%1”时出错：%2";
inline constexpr const char* kMissingFiles = "在“%1”中找不到记录的数据文件。";
inline constexpr const char* kNotWave = "“%1”不是可以读取的WAV文件：%2";

} // namespace recording::messages
