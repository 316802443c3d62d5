#include "platform/memory/MemoryKeyMap.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace velto {

MemoryKeyMap::MemoryKeyMap() : m_id(QStringLiteral("English (US)")), m_keys(us()) {}

MemoryKeyMap::Keys MemoryKeyMap::us() {
    Keys k;
    const quint32 digits[] = {XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9, XK_0};
    const quint32 shiftedDigits[] = {XK_exclam,    XK_at,       XK_numbersign, XK_dollar,    XK_percent,
                                     XK_asciicircum, XK_ampersand, XK_asterisk, XK_parenleft, XK_parenright};
    for (int i = 0; i < 10; ++i) k[quint32(10 + i)] = {digits[i], shiftedDigits[i]};
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const quint32 starts[] = {24, 38, 52};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            const quint32 lower = quint32(rows[r][i]);
            k[starts[r] + quint32(i)] = {lower, lower - 'a' + 'A'};
        }
    k[9] = {XK_Escape, XK_Escape};
    k[20] = {XK_minus, XK_underscore};
    k[21] = {XK_equal, XK_plus};
    k[22] = {XK_BackSpace, XK_BackSpace};
    k[23] = {XK_Tab, XK_ISO_Left_Tab};
    k[34] = {XK_bracketleft, XK_braceleft};
    k[35] = {XK_bracketright, XK_braceright};
    k[36] = {XK_Return, XK_Return};
    k[37] = {XK_Control_L, XK_Control_L};
    k[47] = {XK_semicolon, XK_colon};
    k[48] = {XK_apostrophe, XK_quotedbl};
    k[49] = {XK_grave, XK_asciitilde};
    k[50] = {XK_Shift_L, XK_Shift_L};
    k[51] = {XK_backslash, XK_bar};
    k[59] = {XK_comma, XK_less};
    k[60] = {XK_period, XK_greater};
    k[61] = {XK_slash, XK_question};
    k[62] = {XK_Shift_R, XK_Shift_R};
    k[64] = {XK_Alt_L, XK_Meta_L};
    k[65] = {XK_space, XK_space};
    for (quint32 f = 0; f < 10; ++f) k[67 + f] = {XK_F1 + f, XK_F1 + f};
    k[95] = {XK_F11, XK_F11};
    k[96] = {XK_F12, XK_F12};
    k[110] = {XK_Home, XK_Home};
    k[111] = {XK_Up, XK_Up};
    k[112] = {XK_Prior, XK_Prior};
    k[113] = {XK_Left, XK_Left};
    k[114] = {XK_Right, XK_Right};
    k[115] = {XK_End, XK_End};
    k[116] = {XK_Down, XK_Down};
    k[117] = {XK_Next, XK_Next};
    k[118] = {XK_Insert, XK_Insert};
    k[119] = {XK_Delete, XK_Delete};
    k[133] = {XK_Super_L, XK_Super_L};
    for (quint32 f = 0; f < 8; ++f) k[191 + f] = {XK_F13 + f, XK_F13 + f};
    return k;
}

MemoryKeyMap::Keys MemoryKeyMap::german() {
    Keys k = us();
    k[29] = {XK_z, XK_Z};
    k[52] = {XK_y, XK_Y};
    // A dead key types nothing by itself.
    k[21] = {XK_dead_acute, XK_dead_grave};
    return k;
}

QString MemoryKeyMap::text(quint32 keycode, int level) {
    ++textReads;
    const auto key = m_keys.find(keycode);
    if (key == m_keys.end()) return {};
    const quint32 sym = level == 0 ? key->second.first : key->second.second;
    char utf8[16] = {};
    if (xkb_keysym_to_utf8(sym, utf8, sizeof utf8) <= 0) return {};
    return QString::fromUtf8(utf8);
}

std::optional<quint32> MemoryKeyMap::keycode(quint32 keysym) {
    for (int level = 0; level < 2; ++level)
        for (const auto& [code, syms] : m_keys)
            if ((level == 0 ? syms.first : syms.second) == keysym) return code;
    return std::nullopt;
}

}  // namespace velto
