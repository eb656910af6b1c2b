/*
 * Maps each CWaveError code to the message shown to the user; NoError gives an empty string.
 */
#include "platform/audio/CWaveError.h"

namespace platform {

QString CWaveError::Text(int code)
{
    switch (code) {
    case NoError:
        return {};
    case OpenError:
        return QStringLiteral("无法打开音频设备。");
    case IOError:
        return QStringLiteral("音频设备读写出错。");
    case UnderrunError:
        return QStringLiteral("音频数据供应不足。");
    case FatalError:
        return QStringLiteral("音频服务已停止或设备已被移除。音频服务恢复后重新打开通道即可。");
    case NoDevice:
        return QStringLiteral("没有找到音频设备：请检查声卡和音频服务。");
    case FormatRefused:
        return QStringLiteral("音频设备不支持所需的格式。");
    case OutOfMemory:
        return QStringLiteral("内存不足。");
    case NotOpen:
        return QStringLiteral("音频设备没有打开。");
    case NoService:
        return QStringLiteral("无法连接音频服务：音频服务没有运行。请启动音频服务后再试。");
    case NoResponse:
        return QStringLiteral("音频服务没有响应。请检查音频服务后再试。");
    case Stalled:
        return QStringLiteral(
            "音频服务停止响应：几秒钟没有收到或送出声音数据。音频服务恢复后重新打开通道即可。");
    default:
        // Codes outside the enum get a generic text with the number filled in, such as the QAudio
        // error numbers that the playback worker passes through.
        return QStringLiteral("音频设备错误（%1）。").arg(code);
    }
}

} // namespace platform
