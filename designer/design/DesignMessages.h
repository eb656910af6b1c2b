#pragma once

// Texts of the design functions and of the design dialogs' checks (UTF-8).
namespace design::msg {

// Validation of the design parameters, in the order the checks run.
inline constexpr const char* kZeroParameter = "设计滤波器的参数不能为0";
inline constexpr const char* kNegativeParameter = "设计滤波器的参数不能为负数";
inline constexpr const char* kAboveNyquist = "设计滤波器的频率应小于采样率的1/2";
inline constexpr const char* kLowpassOrder = "阻带截止频率应大于通带截止频率";
inline constexpr const char* kHighpassOrder = "通带上限频率应大于阻带下限频率";
inline constexpr const char* kBandpassPassOrder = "\"带通上限频率\"应该大于\"带通下限频率\"";
inline constexpr const char* kBandpassStopOrder = "上阻带截止频率应大于下阻带截止频率";
inline constexpr const char* kBandpassLowerEdge = "下阻带截止频率应小于带通下限频率";
inline constexpr const char* kBandpassUpperEdge = "上阻带截止频率应大于带通上限频率";
inline constexpr const char* kBandstopStopOrder = "\"阻带上限频率\"应该大于\"阻带下限频率\"";
inline constexpr const char* kBandstopPassOrder = "上通带截止频率应大于下通带截止频率";
inline constexpr const char* kBandstopLowerEdge = "下通带截止频率应小于阻带下限频率";
inline constexpr const char* kBandstopUpperEdge = "上通带截止频率应大于阻带上限频率";

// FIR design.
inline constexpr const char* kZeroLength = "设计滤波器的窗的长度不能为0";
inline constexpr const char* kOutOfMemory = "分配内存错误！";
inline constexpr const char* kDesignFailed = "计算Hz出错！";
// A window that no length offered brings to A (printf format: window, A, the most it reaches in
// dB, a window that can).
inline constexpr const char* kFirWindowCannotReach =
    "%s在任何长度下都达不到阻带最小衰减%d dB（最多约%.1f dB），请选用%s！";

// IIR and analog design.
inline constexpr const char* kImpulseNoHighpass = "脉冲响应不变法不适合设计高通和带阻";
inline constexpr const char* kEllipticLimit = "椭圆滤波器最大衰减支持160dB";
inline constexpr const char* kZeroOrder = "设计滤波器的阶数不能为00";
inline constexpr const char* kStopNotAbovePass = "阻带最小衰减应大于通带最大衰减";
inline constexpr const char* kBesselOrderNeeded =
    "贝塞尔滤波器需要%d阶才能达到阻带最小衰减，超过了最大支持的25阶，请调整参数或选择其他滤波器类型！";
inline constexpr const char* kBesselUnreachable =
    "贝塞尔滤波器在任何阶数下都达不到阻带最小衰减%d dB（最多约%.1f "
    "dB，在%d阶），请调整参数或选择其他滤波器类型！";
inline constexpr const char* kOrderTooHigh = "你设置的参数设计的滤波器阶数超过1000，请调整参数！";

// Checks of a finished IIR or analog design: the causes (printf formats: losses in dB), then the
// way out added to a numerical cause, naming the largest order that works (printf format).
inline constexpr const char* kCheckNotFinite = "设计结果含有无效的系数（阶数过高，数值溢出）";
inline constexpr const char* kCheckUnstable = "设计结果不稳定：有极点落在单位圆上或单位圆外";
inline constexpr const char* kCheckPeak = "设计结果的增益异常（最大%.0f dB，应不超过0 dB），数值精度不足";
inline constexpr const char* kCheckInaccurate = "阶数过高：脉冲响应不变法的并联形式在此阶数下数值误差过大";
inline constexpr const char* kCheckDoesNotRun =
    "阶数过高：滤波器按二阶节运行时，单位脉冲响应与设计的频率响应相差超过0.1 dB";
inline constexpr const char* kCheckLargestOrder = "，该参数最高可用%d阶，请降低阶数！";
inline constexpr const char* kCheckLargestOrderImpulse =
    "，该参数最高可用%d阶，请降低阶数或改用双线性变换法！";
inline constexpr const char* kCheckNoOrder = "，请调整参数！";
inline constexpr const char* kCheckAliasing =
    "脉冲响应不变法的混叠过大：通带边缘衰减%.2f dB（要求不超过%.2f dB），"
    "阻带边缘衰减%.1f dB（要求至少%.1f dB），请改用双线性变换法！";

// Checks of the design dialogs before "设计" (and of the command line, which follows them).
inline constexpr const char* kDialogNoLength = "窗的长度不能为0，请输入！";
inline constexpr const char* kDialogEvenLength = "窗的长度为偶数不适合设计高通和带阻";
inline constexpr const char* kDialogLongLength = "你设置的参数设计的窗函数长度超过2000，请调整参数！";
inline constexpr const char* kDialogShortLength = "窗的长度必须大于1";
inline constexpr const char* kDialogImpulseNoHighpass = "脉冲响应不变不适合设计高通和带阻！";
inline constexpr const char* kDialogOddBandOrder = "带通和带阻的N必须为2的倍数！";
inline constexpr const char* kDialogBesselLimit = "贝塞尔最大支持25阶！";

} // namespace design::msg
