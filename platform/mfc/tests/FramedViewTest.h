#pragma once
// The fixture of the tests that drive one view in the pane of a frame of
// the test application: the default virtual printer (and none of its
// documents) at the start and again at the end, the frame and its view
// made and shown, commands sent to the frame, and the texts a display list
// drew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestApplication.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/Printer.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {

template <typename FrameClass, typename ViewClass>
class FramedViewTest : public ::testing::Test {
protected:
    FramedViewTest(const char* title, CRect frameRect) : title_(title), frameRect_(frameRect) {}

    void SetUp() override {
        SetDefaultPrinter(VirtualPrinterSettings{});
        ForgetPrintedDocuments();
        frame = new FrameClass;
        ASSERT_TRUE(frame->Create(nullptr, title_, WS_OVERLAPPEDWINDOW | WS_VISIBLE, frameRect_));
        app.m_pMainWnd = frame;
        view = new ViewClass;
        ASSERT_TRUE(view->Create(nullptr, u"", WS_VISIBLE, CRect(0, 0, 300, 200), frame, AFX_IDW_PANE_FIRST));
        frame->SetActiveView(view);
        frame->RecalcLayout();
        driver.RunUntilIdle();
    }
    void TearDown() override {
        SetDefaultPrinter(VirtualPrinterSettings{});
        if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
        MSG msg;
        while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    void Command(UINT id) {
        frame->SendMessage(WM_COMMAND, id, 0);
        driver.RunUntilIdle();
    }
    // The texts of a display list (a printed page, a window's), in order.
    static std::vector<std::u16string> Texts(const std::vector<DrawCommand>& list) {
        std::vector<std::u16string> texts;
        for (const DrawCommand& c : list)
            if (c.kind == DrawCommand::Text) texts.push_back(c.text);
        return texts;
    }

    ui_testing::UiDriver driver;
    CTestApp app;
    FrameClass* frame = nullptr;
    ViewClass* view = nullptr;

private:
    const char* title_;
    CRect frameRect_;
};

}  // namespace pennaro::testing
