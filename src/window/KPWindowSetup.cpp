#include "window/KPWindowSetup.h"

#include "window/KPWindowController.h"

#include "app/KPAppController.h"

#include <QMainWindow>

namespace windowsetupdetail {

class WindowFactory : public KPDocumentWindowFactory
{
public:
    QWidget *makeWindowForDocument(KPDocument *document) override
    {
        auto controller = std::make_unique<KPWindowController>();
        controller->setDocument(document);
        // From here the window keeps its controller alive.
        QMainWindow *window = controller.release()->handOverWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    }
};

} // namespace windowsetupdetail

void KPWindowSetup::install(KPAppController &controller)
{
    controller.setDocumentWindowFactory(std::make_unique<windowsetupdetail::WindowFactory>());
}
