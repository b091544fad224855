#pragma once

#include <QObject>

#include <memory>

class QString;
class QTextDocument;

// The test classes of the rich-text layer, run by one executable.
std::unique_ptr<QObject> makeRtfCodecTest();
std::unique_ptr<QObject> makeRichTextBoxTest();
std::unique_ptr<QObject> makeRtfFuzzTest();
std::unique_ptr<QObject> makeRtfCorpusTest();

// Whatever the input, the scanner, the document and the quick search agree on the text, and
// writing what was read keeps the text and is stable after one pass (QtTest checks).
void checkInvariants(QTextDocument& doc, const QString& input);
