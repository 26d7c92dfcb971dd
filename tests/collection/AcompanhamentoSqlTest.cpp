// The desk's list texts on the collection fixture: each document's "D" occurrence, latest
// instruction and next comment date are those that document's own rows give, in the list
// with cheques and in the titles-only list.
#include "collection/AcompanhamentoSql.h"

#include "tests/collection/CobrancaTestDatabase.h"
#include "tests/collection/ListaTodosVencimentos.h"

#include "platform/rtl/DateUtils.h"

#include <QMap>

namespace {

class AcompanhamentoSql : public TCobrancaTestDatabase {
protected:
    void SetUp() override
    {
        TCobrancaTestDatabase::SetUp();
        FConexao->ExecuteScript(QStringLiteral(
            // title 1: two "D" occurrences and a legal one; title 2 only a legal one; the
            // cheque one "D"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(2, 1, NULL, 'D');\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(3, 1, NULL, 'J');\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(4, 1, NULL, 'D');\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(5, 2, NULL, 'J');\n"
            "INSERT INTO ORLEX_FIN.OCORRENCIA_TITULO_RECEBER (ID_OCORRENCIA_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, TIPO_OCORRENCIA) VALUES "
            "(6, NULL, 1, 'D');\n"
            // title 5: a later instruction than the fixture's; title 3 one of its own
            "INSERT INTO ORLEX_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) "
            "VALUES (7, 'SUSTAR PROTESTO');\n"
            "INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER) VALUES (3, 7, 5);\n"
            "INSERT INTO ORLEX_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
            "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER) VALUES (2, 6, 3);\n"
            // title 1: three comments, one without a next date; title 3 only such a one; the
            // cheque one
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(91, 1, NULL, DATE '2024-05-20');\n"
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(92, 1, NULL, NULL);\n"
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(93, 1, NULL, DATE '2024-05-15');\n"
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(94, 3, NULL, NULL);\n"
            "INSERT INTO ORLEX_FIN.COMENTARIO_TITULO_RECEBER (ID_COMENTARIO_TITULO_RECEBER, "
            "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA) VALUES "
            "(95, NULL, 1, DATE '2024-05-18');\n"));
    }

    // Each document of the list over every due date ("T1", "C1") with its three columns
    // ("-" for NULL), joined by "|".
    QMap<QString, QString> Leituras(const QStringList &texto)
    {
        auto st = FConexao->Prepare(orlex::test::SqlListaTodosVencimentos(texto));
        st->Reset();
        orlex::test::LigaParametrosTodosVencimentos(*st, EncodeDate(2024, 5, 10));
        QMap<QString, QString> r;
        auto coluna = [&](const char *nome) {
            for (int i = 0; i < st->ColumnCount(); ++i)
                if (st->ColumnName(i) == QLatin1String(nome))
                    return i;
            ADD_FAILURE() << nome;
            return 0;
        };
        const int especie = coluna("ESPECIE"), titulo = coluna("SEQUENCIAL_TITULO_RECEBER"),
                  cheque = coluna("SEQUENCIAL_CHEQUE_PRE"), d = coluna("TIPO_OCORRENCIA_D"),
                  instrucao = coluna("INSTRUCAO_COBRANCA"), agenda = coluna("DATA_AGENDA");
        auto valor = [&](int c) {
            return st->IsNull(c) ? QStringLiteral("-")
                                 : st->ValueText(c) + u'/' + QLatin1String(st->Value(c).typeName());
        };
        while (st->Step()) {
            const bool ehCheque = st->ValueText(especie) == u"CHE";
            r.insert((ehCheque ? u'C' : u'T') + st->ValueText(ehCheque ? cheque : titulo),
                     valor(d) + u'|' + valor(instrucao) + u'|' + valor(agenda));
        }
        return r;
    }
};

TEST_F(AcompanhamentoSql, ListsReadEachDocumentsOccurrenceInstructionAndAgendaFromItsOwnRows)
{
    const QMap<QString, QString> esperado{
        {QStringLiteral("T1"), QStringLiteral("D/QString|-|20/05/2024/QString")},
        {QStringLiteral("T2"), QStringLiteral("-|-|-")},
        {QStringLiteral("T3"), QStringLiteral("-|PROTESTAR/QString|-")},
        {QStringLiteral("T5"), QStringLiteral("-|SUSTAR PROTESTO/QString|-")},
        {QStringLiteral("T6"), QStringLiteral("-|-|-")},
        {QStringLiteral("C1"), QStringLiteral("D/QString|-|18/05/2024/QString")},
    };
    struct Caso {
        const char *Lista;
        QStringList Texto;
        bool Cheques;
    };
    const Caso casos[] = {
        {"titles and cheques", orlex::collection::SqlListaAcompanhamento(), true},
        {"titles only", orlex::collection::SqlListaTitulos(), false},
    };
    for (const Caso &c : casos) {
        const QMap<QString, QString> lidas = Leituras(c.Texto);
        for (auto it = esperado.cbegin(); it != esperado.cend(); ++it) {
            if (!c.Cheques && it.key().startsWith(u'C')) {
                EXPECT_FALSE(lidas.contains(it.key())) << c.Lista;
                continue;
            }
            EXPECT_EQ(lidas.value(it.key()).toStdString(), it.value().toStdString())
                << c.Lista << ' ' << it.key().toStdString();
        }
    }
}

} // namespace
