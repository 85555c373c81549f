#include "DirectTyping.h"

#include "Error.h"
#include "Guarded.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QSet>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <dlfcn.h>
#include <locale.h>
#include <memory>
#include <optional>
#include <utility>

// After the Qt headers: Xlib's macros (None, Bool, KeyPress ...) would clash with them.
#include <X11/XKBlib.h>
#include <xdo.h>

namespace platform {

namespace {

// The libxdo functions used, resolved in libxdo.so.3 at run time. Linking libxdo would load it,
// libXtst and libXinerama at every start.
struct Xdo
{
    decltype(&xdo_new_with_opened_display) newWithDisplay = nullptr;
    decltype(&xdo_free) free = nullptr;
    decltype(&xdo_enter_text_window) enterText = nullptr;
};

bool serverHasXtest(xcb_connection_t *connection)
{
    static const char name[] = "XTEST";
    const xcb_query_extension_cookie_t cookie = xcb_query_extension(connection, sizeof name - 1, name);
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

template <typename F>
bool resolve(void *library, const char *symbol, F &function)
{
    function = reinterpret_cast<F>(dlsym(library, symbol));
    return function != nullptr;
}

const QNativeInterface::QX11Application *x11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

// libxdo, loaded once; nullptr where typing is not possible.
const Xdo *loadXdo()
{
    static const std::unique_ptr<Xdo> xdo = []() -> std::unique_ptr<Xdo> {
        if (!x11() || !x11()->display() || !serverHasXtest(x11()->connection()))
            return nullptr;
        void *library = dlopen("libxdo.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        auto loaded = std::make_unique<Xdo>();
        if (!resolve(library, "xdo_new_with_opened_display", loaded->newWithDisplay)
            || !resolve(library, "xdo_free", loaded->free) || !resolve(library, "xdo_enter_text_window", loaded->enterText)) {
            dlclose(library);
            return nullptr;
        }
        // Whatever typing has bound to spare key codes is given back when the program ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, guarded([] { endTyping(); }));
        return loaded;
    }();
    return xdo.get();
}

const Xdo &requireXdo()
{
    if (const Xdo *xdo = loadXdo())
        return *xdo;
    throw Error(QStringLiteral("Typing into other windows needs X11 with the XTEST extension and libxdo"));
}

// The key map of the server as it was when read.
class KeyMap
{
public:
    explicit KeyMap(Display *display)
    {
        XDisplayKeycodes(display, &m_low, &m_high);
        KeySym *symbols = XGetKeyboardMapping(display, KeyCode(m_low), m_high - m_low + 1, &m_perCode);
        if (symbols) {
            m_symbols = QList<KeySym>(symbols, symbols + (m_high - m_low + 1) * m_perCode);
            XFree(symbols);
        }
        m_present = QSet<KeySym>(m_symbols.cbegin(), m_symbols.cend());
    }

    bool has(KeySym symbol) const { return m_present.contains(symbol); }
    bool holds(int code, KeySym symbol) const { return symbolsOf(code).contains(symbol); }

    // A key code with no symbol at all that is not in taken; 0 when none is left.
    int spareCode(const QList<int> &taken) const
    {
        for (int code = m_low; code <= m_high; ++code) {
            const QList<KeySym> symbols = symbolsOf(code);
            if (!taken.contains(code)
                && std::all_of(symbols.begin(), symbols.end(), [](KeySym s) { return s == NoSymbol; }))
                return code;
        }
        return 0;
    }

private:
    QList<KeySym> symbolsOf(int code) const
    {
        if (code < m_low || code > m_high || m_perCode < 1)
            return {};
        return m_symbols.mid((code - m_low) * m_perCode, m_perCode);
    }

    int m_low = 0;
    int m_high = -1;
    int m_perCode = 0;
    QList<KeySym> m_symbols;
    QSet<KeySym> m_present;
};

// What typing keeps between clicks: a connection of its own to the application's display (Xlib
// caches the key map per connection, and Qt reads the events of its own), the key map, the
// libxdo context, and the spare key codes bound to characters that no key of the layout gives.
// A click then adds one round trip to libxdo's own. The map and the context are read again only
// after the server reports a change of the key map, ours or anyone's (a layout switched,
// xmodmap): the reports come on this connection, and the round trip before each typing makes
// sure that every change made before it has been reported.
class TypingSession
{
public:
    explicit TypingSession(const Xdo &xdo)
        : m_xdo(xdo)
        , m_display(XOpenDisplay(XDisplayString(x11()->display())))
    {
        if (!m_display)
            throw Error(QStringLiteral("Cannot open the X display to type into other windows"));
        // The server tells a client that uses Xkb, as Xlib and libxdo do, of a new layout only
        // when asked; the core MappingNotify reaches clients without Xkb.
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (XkbQueryExtension(m_display, &opcode, &m_xkbEvent, &error, &major, &minor)) {
            XkbSelectEventDetails(m_display, XkbUseCoreKbd, XkbMapNotify, XkbAllMapComponentsMask,
                                  XkbAllMapComponentsMask);
            XkbSelectEventDetails(m_display, XkbUseCoreKbd, XkbNewKeyboardNotify, XkbAllNewKeyboardEventsMask,
                                  XkbAllNewKeyboardEventsMask);
        }
    }
    ~TypingSession()
    {
        forget();
        XCloseDisplay(m_display);
    }
    TypingSession(const TypingSession &) = delete;
    TypingSession &operator=(const TypingSession &) = delete;

    const Xdo &xdo() const { return m_xdo; }

    // Reads the reports of changes that the server made until now; the map and the context
    // are then read again as needed. The other functions take the key map as it was then.
    void followChanges()
    {
        XSync(m_display, False);
        if (takeReports())
            forget();
    }

    // Gives every symbol a key code, binding spare ones where the map has none. With evict, codes
    // bound earlier to symbols not asked for now are taken back, oldest first, when no spare code
    // is left; without, symbols beyond the spare codes stay unbound.
    void bind(const QList<KeySym> &symbols, bool evict)
    {
        const KeyMap &map = keyMap();
        QList<int> taken;
        bool changed = false;
        for (KeySym symbol : symbols) {
            if (map.has(symbol))
                continue;
            int code = map.spareCode(taken);
            if (code == 0 && evict) {
                const auto old = std::find_if(m_bindings.begin(), m_bindings.end(),
                                              [&symbols](const Binding &b) { return !symbols.contains(b.symbol); });
                if (old == m_bindings.end())
                    throw Error(QStringLiteral("No spare key code is left to type with"));
                code = old->code;
                m_bindings.erase(old);
            }
            if (code == 0)
                break;
            KeySym bound = symbol;
            XChangeKeyboardMapping(m_display, code, 1, &bound, 1);
            m_bindings.append({code, symbol});
            taken.append(code);
            changed = true;
        }
        if (changed) {
            // The reports of our own change are read here, so that they do not count as news later.
            XSync(m_display, False);
            takeReports();
            forget();
        }
    }

    // The libxdo context, made, like the map, for the key map as followChanges last found it.
    xdo_t *context()
    {
        keyMap();
        if (!m_context) {
            // libxdo reads the key map, bindings included, when its context is made.
            m_context = m_xdo.newWithDisplay(m_display, nullptr, 0);
            if (!m_context)
                throw Error(QStringLiteral("Cannot type into other windows"));
        }
        return m_context;
    }

    // Clears the codes that still hold what was bound to them: a layout loaded meanwhile stays.
    void undo()
    {
        if (m_bindings.isEmpty())
            return;
        const KeyMap &map = keyMap();
        for (const Binding &b : std::as_const(m_bindings)) {
            if (map.holds(b.code, b.symbol)) {
                KeySym none = NoSymbol;
                XChangeKeyboardMapping(m_display, b.code, 1, &none, 1);
            }
        }
        m_bindings.clear();
        XSync(m_display, False);
        takeReports();
        forget();
    }

private:
    struct Binding
    {
        int code;
        KeySym symbol;
    };

    // Empties the event queue; whether a change of the key map was reported.
    bool takeReports()
    {
        bool changed = false;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                changed = true;
            } else if (event.type == m_xkbEvent) {
                const int kind = reinterpret_cast<const XkbEvent &>(event).any.xkb_type;
                changed = changed || kind == XkbMapNotify || kind == XkbNewKeyboardNotify;
            }
        }
        return changed;
    }

    const KeyMap &keyMap()
    {
        if (!m_map) {
            m_map.emplace(m_display);
            // A new layout, or a program that took a code for itself, leaves codes no longer ours.
            m_bindings.removeIf([this](const Binding &b) { return !m_map->holds(b.code, b.symbol); });
        }
        return *m_map;
    }

    void forget()
    {
        m_map.reset();
        if (m_context) {
            m_xdo.free(m_context);
            m_context = nullptr;
        }
    }

    const Xdo &m_xdo;
    Display *m_display;
    int m_xkbEvent = -1;
    std::optional<KeyMap> m_map;
    xdo_t *m_context = nullptr;
    QList<Binding> m_bindings; // oldest first
};

std::unique_ptr<TypingSession> &session()
{
    static std::unique_ptr<TypingSession> session;
    return session;
}

TypingSession &openSession()
{
    const Xdo &xdo = requireXdo();
    if (!session())
        session() = std::make_unique<TypingSession>(xdo);
    return *session();
}

// The symbols of the text's characters, as libxdo looks a character up when no key of the layout
// gives it; throws for characters no key could give.
QList<KeySym> symbolsOf(const QString &text)
{
    QList<KeySym> symbols;
    for (char32_t c : text.toUcs4()) {
        if ((c < 0x20 && c != U'\t') || (c >= 0x7f && c < 0xa0))
            throw Error(QStringLiteral("Cannot type the control character U+%1").arg(uint(c), 4, 16, QLatin1Char('0')));
        const KeySym symbol = c < 0x100 ? KeySym(c) : KeySym(0x01000000 | c);
        if (!symbols.contains(symbol))
            symbols.append(symbol);
    }
    return symbols;
}

// libxdo reads the text with the thread's multibyte functions: UTF-8 for the call, whatever the
// user's locale is.
class Utf8Locale
{
public:
    Utf8Locale()
        : m_utf8(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr)))
    {
        if (!m_utf8)
            throw Error(QStringLiteral("The C.UTF-8 locale is missing"));
        m_previous = uselocale(m_utf8);
    }
    ~Utf8Locale()
    {
        uselocale(m_previous);
        freelocale(m_utf8);
    }
    Utf8Locale(const Utf8Locale &) = delete;
    Utf8Locale &operator=(const Utf8Locale &) = delete;

private:
    locale_t m_utf8;
    locale_t m_previous = locale_t(nullptr);
};

} // namespace

bool directTypingAvailable()
{
    return loadXdo() != nullptr;
}

void prepareTyping(const QString &characters)
{
    TypingSession &typing = openSession();
    typing.followChanges();
    typing.bind(symbolsOf(characters), false);
    typing.context(); // made now rather than at the first click
}

void typeText(const QString &text, const QString &alsoPrepare)
{
    const QList<KeySym> symbols = symbolsOf(text);
    TypingSession &typing = openSession();
    const Utf8Locale utf8;
    typing.followChanges();
    typing.bind(symbols, true);
    typing.bind(symbolsOf(alsoPrepare), false);
    if (typing.xdo().enterText(typing.context(), CURRENTWINDOW, text.toUtf8().constData(), 0) != XDO_SUCCESS)
        throw Error(QStringLiteral("Cannot type ") + text);
}

void endTyping()
{
    if (session()) {
        session()->followChanges();
        session()->undo();
        session().reset();
    }
}

} // namespace platform
