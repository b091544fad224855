/*
 * Runs the four rich-text test classes in turn under one application and test environment, and
 * exits with 1 if any of them failed.
 */
#include "tests/platform/richtext/RichTextTests.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QtTest>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    klang::test::TestEnvironment environment;
    int failures = 0;
    for (auto* make : {&makeRtfCodecTest, &makeRichTextBoxTest, &makeRtfFuzzTest, &makeRtfCorpusTest}) {
        const std::unique_ptr<QObject> test = make();
        // qExec returns the number of failed test functions, so adding them up lets every class
        // still run after an earlier one fails.
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
