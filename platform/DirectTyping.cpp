#include "DirectTyping.h"

#include "Error.h"
#include "Guarded.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <dlfcn.h>
#include <locale.h>
#include <memory>
#include <utility>

// After the Qt headers: Xlib's macros (None, Bool, KeyPress ...) would clash with them.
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

// A connection of its own to the application's display: Xlib caches the key map per connection
// and refreshes it only from events, which Qt reads from its own connection itself.
class Connection
{
public:
    Connection()
        : m_display(XOpenDisplay(XDisplayString(x11()->display())))
    {
        if (!m_display)
            throw Error(QStringLiteral("Cannot open the X display to type into other windows"));
    }
    ~Connection()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Display *display() const { return m_display; }

    // Hands the connection over to an owner that closes it (libxdo).
    Display *release() { return std::exchange(m_display, nullptr); }

private:
    Display *m_display;
};

// The keyboard mapping of the server as it is now.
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
    }

    bool has(KeySym symbol) const { return m_symbols.contains(symbol); }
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
};

// Spare key codes bound to characters that no key of the layout gives. They stay bound until
// typing ends (see prepareTyping).
class SpareBindings
{
public:
    SpareBindings() { QObject::connect(qApp, &QCoreApplication::aboutToQuit, guarded([this] { undo(); })); }

    // Gives every symbol a key code, binding spare ones where the map has none. With evict, codes
    // bound earlier to symbols not asked for now are taken back, oldest first, when no spare code
    // is left; without, symbols beyond the spare codes stay unbound.
    void bind(Display *display, const QList<KeySym> &symbols, bool evict)
    {
        const KeyMap map(display);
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
            XChangeKeyboardMapping(display, code, 1, &bound, 1);
            m_bindings.append({code, symbol});
            taken.append(code);
            changed = true;
        }
        if (changed)
            XSync(display, False);
    }

    // Clears the codes that still hold what was bound to them: a layout loaded meanwhile stays.
    void undo()
    {
        if (m_bindings.isEmpty())
            return;
        const Connection connection;
        const KeyMap map(connection.display());
        for (const Binding &b : std::as_const(m_bindings)) {
            if (map.holds(b.code, b.symbol)) {
                KeySym none = NoSymbol;
                XChangeKeyboardMapping(connection.display(), b.code, 1, &none, 1);
            }
        }
        m_bindings.clear();
        XSync(connection.display(), False);
    }

private:
    struct Binding
    {
        int code;
        KeySym symbol;
    };
    QList<Binding> m_bindings; // oldest first
};

SpareBindings &spareBindings()
{
    static SpareBindings bindings;
    return bindings;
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
    requireXdo();
    const Connection connection;
    spareBindings().bind(connection.display(), symbolsOf(characters), false);
}

void typeText(const QString &text, const QString &alsoPrepare)
{
    const Xdo &xdo = requireXdo();
    const QList<KeySym> symbols = symbolsOf(text);
    const Utf8Locale utf8;
    Connection connection;
    spareBindings().bind(connection.display(), symbols, true);
    spareBindings().bind(connection.display(), symbolsOf(alsoPrepare), false);
    // libxdo reads the key map, bindings included, when its context is made.
    xdo_t *context = xdo.newWithDisplay(connection.release(), nullptr, 1);
    if (!context)
        throw Error(QStringLiteral("Cannot type into other windows"));
    const int result = xdo.enterText(context, CURRENTWINDOW, text.toUtf8().constData(), 0);
    xdo.free(context);
    if (result != XDO_SUCCESS)
        throw Error(QStringLiteral("Cannot type ") + text);
}

void endTyping()
{
    spareBindings().undo();
}

} // namespace platform
