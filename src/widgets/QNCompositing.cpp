/*
 * Takes the first source that has an answer: the one given to setAnswer(), then the X11
 * selections, and otherwise true. What the X server says is not kept, so a call without a set
 * answer asks it anew and notices a compositor that has started or stopped since.
 */
#include "widgets/QNCompositing.h"

#include <QGuiApplication>
#include <QString>
#include <cstdlib>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define QN_COMPOSITING_ASKS_X11 1
#endif

namespace QNCompositing {
namespace {

    // Empty means that no answer was set, which differs from a set answer of false.
    std::optional<bool> &answered()
    {
        static std::optional<bool> answer;
        return answer;
    }

#ifdef QN_COMPOSITING_ASKS_X11
    // An X11 compositing manager owns the selection "_NET_WM_CM_S<n>" of the
    // screen it composites.
    bool x11CompositorRuns(xcb_connection_t *connection)
    {
        const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
        for (int n = 0; n < screens; ++n) {
            const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(n);
            xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(connection,
                xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
            if (!atom)
                continue;
            xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            // Read before the replies are freed. A failed request counts as no owner, and the
            // search goes on with the next screen.
            const bool owned = owner && owner->owner != XCB_NONE;
            free(owner);
            free(atom);
            if (owned)
                return true;
        }
        return false;
    }
#endif

} // namespace

bool isActive()
{
    if (answered())
        return *answered();
#ifdef QN_COMPOSITING_ASKS_X11
    // Null without an application object or on a platform other than X11; the answer is then true.
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                            : nullptr) {
        if (xcb_connection_t *connection = x11->connection())
            return x11CompositorRuns(connection);
    }
#endif
    // Wayland composites always; an offscreen screen has nothing beneath.
    return true;
}

void setAnswer(std::optional<bool> answer)
{
    answered() = answer;
}

} // namespace QNCompositing
