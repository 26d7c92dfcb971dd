// The CNAB return readers on mutations of the published return files: no crash, no loop, and
// a file refused whole or read whole.
#include "tests/banking/boleto/CnabRetornoFuzz.h"
#include "tests/support/TestPaths.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>

#include "tests/support/Sorteio.h"

namespace {

using orlex::testsupport::TSorteio;

QByteArray Arquivo(const char *ANome)
{
    QFile f(orlex::test::TestData(QStringLiteral("banking/cnab/")) + ANome);
    // A file that cannot be opened gives an empty array, which the test's first assertion reports
    // by name.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CnabRetornoMutation, MutatedReturnsAreReadWholeOrRefusedWhole)
{
    const std::pair<TLeitorCnab, const char *> leitores[] = {
        {TLeitorCnab::Itau400, "341-cnab400-return.ret"},
        {TLeitorCnab::Caixa240, "104-cnab240-return.ret"},
        {TLeitorCnab::Caixa400, "104-cnab400-return.ret"}};
    // Digits and letters alter fields, '\r' and '\n' alter where lines end, and NUL and 0xC7 stand
    // for bytes outside plain text. It is an array and not a string, so sizeof counts exactly the
    // listed characters.
    const char trocas[] = {'0', '9', ' ', '1', '3', '5', 'T', 'U', '\r', '\n', 'A', '\0', '\xC7'};
    // One generator serves the three files in turn, so another order of files or another number of
    // draws changes the mutations that follow.
    TSorteio s;
    for (const auto &[leitor, nome] : leitores) {
        const QByteArray bom = Arquivo(nome);
        ASSERT_FALSE(bom.isEmpty()) << nome;
        // The unchanged file must pass first; otherwise a failure below could not be blamed on a
        // mutation.
        ASSERT_TRUE(LerRetornoParaFuzz(leitor, reinterpret_cast<const uint8_t *>(bom.constData()),
                                       size_t(bom.size())));
        for (int rodada = 0; rodada < 700; ++rodada) {
            QByteArray m = bom;
            for (int n = 1 + s.Ate(4); n > 0; --n) {
                const int pos = s.Ate(int(m.size()));
                switch (s.Ate(5)) {
                case 0:
                case 1:
                    // An earlier cut in the same round may have emptied the copy, and then there
                    // is no byte to overwrite.
                    if (!m.isEmpty())
                        m[pos] = trocas[s.Ate(int(sizeof trocas))];
                    break;
                case 2:
                    m.truncate(pos);
                    break;
                case 3:
                    m.insert(pos, trocas[s.Ate(int(sizeof trocas))]);
                    break;
                default: // a line repeated or dropped
                    // Copies up to 400 bytes, fewer near the end, from another place without
                    // regard to line ends, so records get repeated or shifted.
                    m.insert(pos, m.mid(s.Ate(int(m.size())), 400));
                    break;
                }
            }
            ASSERT_TRUE(LerRetornoParaFuzz(leitor, reinterpret_cast<const uint8_t *>(m.constData()),
                                           size_t(m.size())))
                << nome << " round " << rodada;
        }
    }
}

} // namespace
