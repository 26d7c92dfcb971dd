/*
 * Answers yes/no, counting and numbering questions about banks and bar-code layouts, and carries
 * out the two writes that touch a layout together with its fields. The single-value questions go
 * through Primeiro, which binds the values by name and hands back the first column of the first
 * row. The delete leaves its unit of work to the frame's ExcluiRegistro, while the copy opens its
 * own savepoint guard. Both writes run statements supplied by the calling window and fill in their
 * parameters here.
 */
#include "banking/registers/BancoRegras.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Registro.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"

namespace orlex::banking {

using orlex::frame::NovaConsulta;

namespace {

// With no row the answer is an invalid QVariant, which reads as Null and as 0 through toInt(). The
// COUNT and MAX queries below have no GROUP BY, so they return one row even when nothing matches.
QVariant Primeiro(const QStringList &sql, const QList<std::pair<QString, QVariant>> &valores)
{
    auto query = NovaConsulta(sql);
    for (const auto &[nome, valor] : valores)
        query->ParamByName(nome)->SetValue(valor);
    query->Open();
    if (query->IsEmpty())
        return {};
    return query->Fields(0)->Value();
}

} // namespace

bool BancoHomologado(const QVariant &codigoBanco)
{
    // In SQL a comparison with NULL is not true, so a null code could match no agency; the answer
    // is given without a query.
    if (codigoBanco.isNull())
        return false;
    // The LEFT JOIN keeps accounts that have no correspondent account. For those
    // CC.SEQUENCIAL_AGENCIA is null, the second IN is not true and the first condition decides
    // alone; an inner join would drop them from the count.
    const QVariant n = Primeiro(
        {
            QStringLiteral("SELECT /*PRG# 3466*/ COUNT(*)"),
            QStringLiteral("  FROM ORLEX_FIN.HOMOLOGACAO_BOLETO H"),
            QStringLiteral("  JOIN ORLEX_FIN.CONTA_CORRENTE C"),
            QStringLiteral("    ON C.SEQUENCIAL_CONTA_CORRENTE = H.SEQUENCIAL_CONTA_CORRENTE"),
            QStringLiteral("  LEFT JOIN ORLEX_FIN.CONTA_CORRENTE CC"),
            QStringLiteral("    ON CC.SEQUENCIAL_CONTA_CORRENTE = C.SEQ_CONTA_CORRESPONDENTE"),
            QStringLiteral(" WHERE C.SEQUENCIAL_AGENCIA IN (SELECT A.SEQUENCIAL_AGENCIA"),
            QStringLiteral("                                  FROM ORLEX_FIN.AGENCIA A"),
            QStringLiteral(
                "                                 WHERE A.CODIGO_BANCO = :CODIGO_BANCO)"),
            QStringLiteral("    OR CC.SEQUENCIAL_AGENCIA IN (SELECT A.SEQUENCIAL_AGENCIA"),
            QStringLiteral("                                   FROM ORLEX_FIN.AGENCIA A"),
            QStringLiteral(
                "                                  WHERE A.CODIGO_BANCO = :CODIGO_BANCO)"),
        },
        {{QStringLiteral("CODIGO_BANCO"), codigoBanco}});
    return n.toInt() > 0;
}

bool ExisteOutroTipoCodBarPadrao(const QVariant &codigoBanco, const QVariant &idTipoCodBar)
{
    // A layout not yet saved has a null key, and "<> NULL" would discard all rows, hence the NVL
    // to -1. If layout 7 is the bank's one default, asking with 7 counts 0 (false), while asking
    // with 8 or null counts 1 (true).
    const QVariant n = Primeiro(
        {
            QStringLiteral("SELECT /*PRG# 3467*/ COUNT(*) FROM ORLEX_FIN.TIPO_CODBAR"),
            QStringLiteral(" WHERE CODIGO_BANCO = :CODIGO_BANCO"),
            QStringLiteral("   AND CODIGO_BARRA_PADRAO = 1"),
            QStringLiteral("   AND ID_TIPO_CODBAR <> NVL(:ID_TIPO_CODBAR, -1)"),
        },
        {{QStringLiteral("CODIGO_BANCO"), codigoBanco},
         {QStringLiteral("ID_TIPO_CODBAR"), idTipoCodBar}});
    return n.toInt() > 0;
}

bool CampoDaModalidade(const QString &nomeCampo)
{
    // Oracle's catalogue stores unquoted names in upper case and the comparison is exact, so "
    // valor " must become "VALOR" before it is bound. ALL_TAB_COLUMNS lists what the connected
    // user may access, so the answer also depends on that user's grants.
    const QString nome = nomeCampo.trimmed().toUpper();
    if (nome.isEmpty())
        return false;
    const QVariant n = Primeiro(
        {
            QStringLiteral("SELECT /*PRG# 3467*/ COUNT(*) FROM ALL_TAB_COLUMNS"),
            QStringLiteral(" WHERE OWNER = 'ORLEX_FIN'"),
            QStringLiteral("   AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'"),
            QStringLiteral("   AND COLUMN_NAME = :NOME_CAMPO"),
        },
        {{QStringLiteral("NOME_CAMPO"), nome}});
    return n.toInt() > 0;
}

int ProximaOrdemCampo(const QVariant &idTipoCodBar)
{
    // Works from the highest order, not from the number of rows: orders 1, 2 and 5 give 6, and
    // gaps are not filled.
    const QVariant n = Primeiro(
        {
            QStringLiteral(
                "SELECT /*PRG# 3467*/ NVL(MAX(ORDEM), 0) + 1 FROM ORLEX_FIN.CONFIG_BOLETO"),
            QStringLiteral(" WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR"),
            QStringLiteral("   AND TIPO = 0"),
        },
        {{QStringLiteral("ID_TIPO_CODBAR"), idTipoCodBar}});
    return n.isNull() ? 1 : n.toInt();
}

int QuantidadeCamposTipoCodBar(const QVariant &idTipoCodBar)
{
    // Counts rows whatever their TIPO, unlike ProximaOrdemCampo, which looks at type 0.
    return Primeiro({QStringLiteral("SELECT /*PRG# 3467*/ COUNT(*) FROM ORLEX_FIN.CONFIG_BOLETO"),
                     QStringLiteral(" WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR")},
                    {{QStringLiteral("ID_TIPO_CODBAR"), idTipoCodBar}})
        .toInt();
}

void ExcluiTipoCodBarComCampos(TQuery *tipos, TQuery *excluiCampos)
{
    // The key is read before the delete starts, because the layout's row may no longer be the
    // current one when the lambda binds it.
    const QVariant id = tipos->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value();
    // The layout's row and its fields leave together (the base's delete checks the delete
    // right first and undoes everything, the cache included, when any statement fails).
    orlex::frame::ExcluiRegistro(
        tipos,
        [&](short) {
            excluiCampos->ParamByName(QStringLiteral("ID_TIPO_CODBAR"))->SetValue(id);
            excluiCampos->ExecSQL();
        },
        orlex::frame::TFimEscrita::NoTrabalhoAberto);
}

QVariant CopiaTipoCodBar(const QVariant &idTipoCodBar, const QVariant &bancoDestino,
                         TQuery *insereTipo, TQuery *insereCampo)
{
    // The right is demanded first, before the source is read or a sequence number is drawn.
    orlex::frame::ExigeDireito(orlex::frame::LeDireitos(), orlex::frame::TDireito::Inclusao);
    auto origem = NovaConsulta({
        QStringLiteral("SELECT /*PRG# 3467*/ DESCRICAO FROM ORLEX_FIN.TIPO_CODBAR"),
        QStringLiteral(" WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR"),
    });
    origem->ParamByName(QStringLiteral("ID_TIPO_CODBAR"))->SetValue(idTipoCodBar);
    origem->Open();
    // Leaving here comes before the savepoint and the sequence, so a missing source costs no key.
    if (origem->IsEmpty())
        return {};
    // Reading in key order makes the loop below draw the new keys in the same order as the
    // originals.
    auto campos = NovaConsulta({
        QStringLiteral("SELECT /*PRG# 3467*/ ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO"),
        QStringLiteral("  FROM ORLEX_FIN.CONFIG_BOLETO"),
        QStringLiteral(" WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR"),
        QStringLiteral(" ORDER BY SEQUENCIAL_CONFIG_BOLETO"),
    });
    campos->ParamByName(QStringLiteral("ID_TIPO_CODBAR"))->SetValue(idTipoCodBar);
    campos->Open();
    // The new layout and every field row, or none of them.
    TSavepointGuard trabalho(insereTipo->Database(), QStringLiteral("orlex_copia_codbar"));
    // The key is drawn here because the field rows and the return value need it as well as the
    // layout's insert. Oracle does not give sequence numbers back on a rollback, so a failed copy
    // leaves a gap.
    const QVariant novo = PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_TIPO_CODBAR"));
    insereTipo->ParamByName(QStringLiteral("ID_TIPO_CODBAR"))->SetValue(novo);
    insereTipo->ParamByName(QStringLiteral("CODIGO_BANCO"))->SetValue(bancoDestino);
    insereTipo->ParamByName(QStringLiteral("DESCRICAO"))
        ->SetValue(origem->FieldByName(QStringLiteral("DESCRICAO"))->Value());
    insereTipo->ExecSQL();
    for (campos->First(); !campos->Eof(); campos->Next()) {
        insereCampo->ParamByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))
            ->SetValue(PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_CONFIG_BOLETO")));
        insereCampo->ParamByName(QStringLiteral("ID_TIPO_CODBAR"))->SetValue(novo);
        insereCampo->ParamByName(QStringLiteral("CODIGO_BANCO"))->SetValue(bancoDestino);
        // These six columns are copied as they are; the three set above change with the copy. A
        // further column to copy has to be added to the SELECT, to this list and to the window's
        // insert.
        for (const char *coluna :
             {"ORDEM", "DESCRICAO", "NOME_CAMPO", "POSICAO", "TAMANHO", "TIPO"})
            insereCampo->ParamByName(QLatin1String(coluna))
                ->SetValue(campos->FieldByName(QLatin1String(coluna))->Value());
        insereCampo->ExecSQL();
    }
    // Must stay after the last insert: an exception that leaves the function before Keep makes the
    // guard undo the layout and the fields written so far.
    trabalho.Keep();
    return novo;
}

QVariant TipoHistoricoBancario(const QVariant &codigoHistorico)
{
    auto query = NovaConsulta({
        QStringLiteral("SELECT /*PRG# 3467*/ E.TIPO FROM ORLEX_FIN.HISTORICO_BANCARIO H"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.ESPECIE_MOVIMENTO E"),
        QStringLiteral("    ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral(" WHERE H.CODIGO_HISTORICO_BANCARIO = :CODIGO"),
    });
    query->ParamByName(QStringLiteral("CODIGO"))->SetValue(codigoHistorico);
    query->Open();
    if (query->IsEmpty())
        return {};
    const QVariant tipo = query->Fields(0)->Value();
    // A history without a movement kind gives a valid QVariant with an empty text, while a history
    // that does not exist gives an invalid one; isValid() tells them apart.
    return tipo.isNull() ? QVariant(QString()) : tipo;
}

} // namespace orlex::banking
