// The return file reader's first pass on mutations of the hand-written return file: no
// crash, and only sound details handed on.
#include "tests/collection/RetornoCustodiaFuzz.h"
#include "tests/support/TestPaths.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

#include "tests/support/Sorteio.h"

namespace {

using orlex::testsupport::TSorteio;

// Makes a fresh copy of the good file in each round, damages it with a few random edits and
// asserts that the reader's invariants still hold. The edits of a round build on one another, and
// the first failing round ends the test with its number.
TEST(RetornoCustodiaMutation, MutatedFilesNeverCrashTheReader)
{
    QFile f(orlex::test::TestData(QStringLiteral("collection/retorno-custodia.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bom = f.readAll();
    // The '\0' is an element like the others, not a terminator: sizeof gives 9, so it is drawn
    // too.
    const char trocas[] = {'0', '9', ' ', '\r', '\n', 'A', '\0', '\xC7', '\t'};
    // One generator serves all rounds, so the edits of a round depend on the draws made before it.
    TSorteio s;
    for (int rodada = 0; rodada < 3000; ++rodada) {
        QByteArray m = bom;
        for (int n = 1 + s.Ate(4); n > 0; --n) {
            const int pos = s.Ate(int(m.size()));
            switch (s.Ate(4)) {
            case 0:
                // An earlier edit of the round may have left nothing to overwrite.
                if (!m.isEmpty())
                    m[pos] = trocas[s.Ate(int(sizeof trocas))];
                break;
            case 1:
                m.truncate(pos);
                break;
            case 2:
                m.insert(pos, trocas[s.Ate(int(sizeof trocas))]);
                break;
            default:
                // A count reaching past the end removes only what is there: 50 bytes asked for 10
                // before the end takes 10.
                m.remove(pos, s.Ate(300));
                break;
            }
        }
        ASSERT_TRUE(AnalisaRetornoParaFuzz(reinterpret_cast<const uint8_t *>(m.constData()),
                                           size_t(m.size())))
            << "round " << rodada;
    }
}

} // namespace
