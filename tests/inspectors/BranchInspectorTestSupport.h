#pragma once

#include "window/WindowTestSupport.h"

#include "inspectors/KPBranchInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "layout/KPLayoutContext.h"
#include "styles/PMBranchStyle.h"
#include "window/KPWindowServices.h"

namespace branchinspectortest {

// The format pane of a window's sidebar, made by the window's manager,
// over the window test's map of "Root", "A" (with "A1") and "B".
class BranchInspectorTest : public windowtest::WindowTest
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
        manager = KPInspectorManager::forController(controller.get());
        ASSERT_TRUE(manager);
        manager->setController(controller.get());
        manager->setActiveInspectorType(2);
        pane = manager->inspectorOfClass<KPBranchInspector>();
        ASSERT_TRUE(pane);
    }
    void selectNodes(const QList<KPNode *> &nodes)
    {
        controller->setSelection(KPSelection::selectionWithArray(nodes));
        windowtest::turnRunLoop();
    }
    std::shared_ptr<PMBranchStyle> style(KPBranchNode *branch) const
    {
        return PMStyle::styleWithContext<PMBranchStyle>(controller->layoutContext(), branch);
    }

    KPInspectorManager *manager = nullptr;
    KPBranchInspector *pane = nullptr;
};

} // namespace branchinspectortest
