#pragma once

// The process's file looks as the application has them, asked of the real helper velto-look, with
// short limits (an answer within 0.3 s, fresh for 0.05 s), installed while the object lives.
//
//   test::HelperFileLooks looks;
//   ASSERT_TRUE(looks.available());

#include "core/files/FileLooks.h"
#include "core/support/Clock.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/files/FileLooker.h"

namespace velto::test {

class HelperFileLooks {
public:
    HelperFileLooks()
        : m_helper(CodecModule::helper(QStringLiteral("look"))),
          m_looks(Clock::system(), m_helper ? std::optional(*m_helper) : std::nullopt,
                  {.answerSeconds = 0.3, .freshSeconds = 0.05}),
          m_installed(m_looks) {}

    // Whether the helper was found beside the program.
    bool available() const { return m_helper.has_value(); }
    FileLooker& looks() { return m_looks; }

private:
    std::expected<QString, ModuleUnavailable> m_helper;
    FileLooker m_looks;
    FileLooks::Override m_installed;
};

}  // namespace velto::test
