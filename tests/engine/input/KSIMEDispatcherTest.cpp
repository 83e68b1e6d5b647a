/*
 * Checks how the shared IME dispatcher routes input: text and delete-backward go only to the
 * delegate attached to the IME, while keyboard notices reach every registered delegate in the
 * order they were added. Each TextField writes its calls into one shared log, so the single
 * comparison at the end checks both what arrived and in what order.
 */
#include "core/KSIMEDelegate.h"
#include "core/KSIMEDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrel;

namespace {

class TextField : public KSIMEDelegate {
public:
    TextField(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void insertText(const char* text, size_t length) override { m_log.push_back(m_name + " text " + std::string(text, length)); }
    void deleteBackward() override { m_log.push_back(m_name + " delete"); }
    void keyboardDidShow(KSIMEKeyboardNotificationInfo& info) override
    {
        m_log.push_back(m_name + " shown " + std::to_string(static_cast<int>(info.end.size.height)));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(KSIMEDispatcher, TextGoesToTheAttachedFieldAndKeyboardNewsToAll)
{
    std::vector<std::string> log;
    TextField first("first", log), second("second", log);
    KSIMEDispatcher* dispatcher = KSIMEDispatcher::sharedDispatcher();
    // Sent before any delegate exists, so it must leave no log entry.
    dispatcher->dispatchInsertText("lost", 4);
    dispatcher->addDelegate(&first);
    dispatcher->addDelegate(&second);
    EXPECT_TRUE(dispatcher->attachDelegateWithIME(&second));
    dispatcher->dispatchInsertText("你好", 6);
    // Neither the empty string nor the null text adds an entry: the expected log has only one text
    // line.
    dispatcher->dispatchInsertText("", 0);
    dispatcher->dispatchInsertText(nullptr, 3);
    dispatcher->dispatchDeleteBackward();
    KSIMEKeyboardNotificationInfo info;
    info.end = KSRect(0, 0, 960, 216);
    dispatcher->dispatchKeyboardDidShow(info);
    dispatcher->removeDelegate(&second);
    // With the attached field removed, this delete reaches no field.
    dispatcher->dispatchDeleteBackward();
    dispatcher->removeDelegate(&first);
    EXPECT_FALSE(dispatcher->attachDelegateWithIME(&first)) << "only registered delegates attach";
    EXPECT_EQ(log, (std::vector<std::string>{"second text 你好", "second delete", "first shown 216", "second shown 216"}));
}

} // namespace
