/*
 * Replaces an open receivable title with a newly numbered one, and undoes that replacement.
 * GeraTituloComplementar checks the request, inserts the new title as a copy with its own value,
 * due date and bank data, links the two through a conversion with ORIGEM 'B' and closes the worked
 * title. ExcluiTituloComplementar follows those links back, deletes what was generated and reopens
 * the title. Refusals are thrown as errors from RecusaComplemento, and nothing here commits or
 * rolls back, so the caller's transaction must keep or drop the steps together.
 */
#include "suite/routines/FinPkgTituloComplementar.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/FinPkgTituloReceber.h"
#include "suite/routines/RoutineSupport.h"

#include <cmath>

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

// Prefix for the routine names that the argument helpers receive.
const QString PacoteComplemento = QStringLiteral("ORLEX_FIN.PKG_TITULO_RECEBER");

// Callers use this as the end of a failed check and go on without a return, so it must always
// throw. The code is given twice, in the text and as the error's number.
[[noreturn]] void RecusaComplemento(const QString &texto)
{
    throw EDatabaseError(QStringLiteral("ORA-20001: ") + texto, 20001);
}

// Keys are carried as doubles. Converted directly, 1234567 would show in a message as
// "1.23457e+06"; rounding to an integer first shows every digit.
QString ChaveComplemento(double key)
{
    return QString::number(qint64(std::llround(key)));
}

// A Null value and a missing row look the same here, so the query has to select something that is
// not Null, such as the constant 1.
bool ExisteComplemento(Connection &c, const QString &sql, const RoutineParams &params)
{
    return !SelectValue(c, sql, params).isNull();
}

// The arguments of one generation after conversion. Origem and TipoValor must already be trimmed
// and in capitals, because the checks compare them exactly.
struct Pedido {
    double Titulo = 0;
    QString Numero;
    // 0 stands for not given and is stored as Null. The value goes to the new title's
    // CODIGO_EMPENHO.
    double ContaContabil = 0;
    // Goes to ID_ESPECIE_COBRANCA, with 0 stored as Null. The title's SEQUENCIAL_ESPECIE_TITULO is
    // a different field and is copied from the worked title.
    double Especie = 0;
    double Banco = 0;
    double Conta = 0;
    // Kept as a QVariant so that a missing date can still be told from a real one and refused.
    QVariant Vencimento;
    QString Origem;
    QString TipoValor;
};

// Returns the new title's key. All checks come before the first insert, so a refused request has
// written nothing but the unchanged date that locks the row.
double GeraTituloComplementar(Connection &c, const Pedido &p, TDateTime agora)
{
    // The update that follows assigns DATA_BAIXA to itself, so its row count also serves as the
    // test that the title exists.
    const RoutineParams chave{{QStringLiteral("CHAVE"), p.Titulo}};
    // the worked title's row is written first, so that two sessions generating for one title
    // wait for each other and the second sees the first's title
    if (c.Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = DATA_BAIXA"
                                 " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                  chave) == 0)
        RecusaComplemento(QStringLiteral("Título a receber %1 não encontrado.").arg(ChaveComplemento(p.Titulo)));
    if (p.Origem != QStringLiteral("C") && p.Origem != QStringLiteral("S"))
        RecusaComplemento(QStringLiteral("Origem do processo inválida: \"%1\".").arg(p.Origem));
    if (p.TipoValor != QStringLiteral("VA") && p.TipoValor != QStringLiteral("VT"))
        RecusaComplemento(QStringLiteral("Tipo de valor inválido: \"%1\".").arg(p.TipoValor));
    // Checked after the row is locked, so a session that had to wait sees the closing date set by
    // the one before it.
    if (ExisteComplemento(c,
               QStringLiteral("SELECT 1 FROM ORLEX_FIN.TITULO_RECEBER"
                              " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"
                              "   AND DATA_BAIXA IS NOT NULL"),
               chave))
        RecusaComplemento(QStringLiteral("O título %1 já está baixado.").arg(ChaveComplemento(p.Titulo)));
    // Together with the next check this keeps replacements one level deep: if title 10 produced
    // title 11, 11 cannot be worked because it is a destination, and 10 cannot be worked again
    // because it is an origin.
    if (ExisteComplemento(c,
               QStringLiteral("SELECT 1 FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"
                              " WHERE SEQUENCIAL_TITULO_DESTINO = :CHAVE AND ORIGEM = 'B'"),
               chave))
        RecusaComplemento(QStringLiteral("O título %1 foi originado de um boleto substituto ou complementar.")
                   .arg(ChaveComplemento(p.Titulo)));
    if (ExisteComplemento(c,
               QStringLiteral("SELECT 1 FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"
                              " WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE AND ORIGEM = 'B'"),
               chave))
        RecusaComplemento(QStringLiteral("O título %1 já possui um título complementar ou substituto.")
                   .arg(ChaveComplemento(p.Titulo)));
    const QString numero = p.Numero.trimmed();
    if (numero.isEmpty())
        RecusaComplemento(QStringLiteral("Informe o número do novo título."));
    // T is the worked title and N any title with the same company, customer and title species. N
    // can be the worked title itself, so its own number cannot be used again; another customer may
    // have the same number.
    if (ExisteComplemento(c,
               QStringLiteral("SELECT 1 FROM ORLEX_FIN.TITULO_RECEBER N"
                              "  JOIN ORLEX_FIN.TITULO_RECEBER T"
                              "    ON T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"
                              "   AND N.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
                              "   AND N.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
                              "   AND N.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
                              " WHERE N.NUMERO_TITULO = :NUMERO"),
               {{QStringLiteral("CHAVE"), p.Titulo}, {QStringLiteral("NUMERO"), numero}}))
        RecusaComplemento(QStringLiteral("Já existe um título com o número %1 para este cliente.").arg(numero));
    if (!ExisteComplemento(c,
                QStringLiteral("SELECT 1 FROM ORLEX_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"),
                {{QStringLiteral("BANCO"), p.Banco}}))
        RecusaComplemento(QStringLiteral("Banco %1 não cadastrado.").arg(ChaveComplemento(p.Banco)));
    // The account reaches its bank through its agency, so an account whose agency is missing is
    // refused as well.
    if (!ExisteComplemento(c,
                QStringLiteral("SELECT 1 FROM ORLEX_FIN.CONTA_CORRENTE C"
                               "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                               " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA"
                               "   AND A.CODIGO_BANCO = :BANCO"),
                {{QStringLiteral("CONTA"), p.Conta}, {QStringLiteral("BANCO"), p.Banco}}))
        RecusaComplemento(QStringLiteral("A conta corrente %1 não pertence ao banco %2.")
                   .arg(ChaveComplemento(p.Conta), ChaveComplemento(p.Banco)));
    if (!p.Vencimento.isValid() || p.Vencimento.isNull())
        RecusaComplemento(QStringLiteral("Informe a data de vencimento do novo título."));
    // The due date is stored without a time of day.
    const TDateTime vencimento = std::floor(DateArgument(p.Vencimento, 0, PacoteComplemento));

    // VT takes the updated value and VA, the only other one let through above, the open value,
    // both at the moment the caller passed in.
    const double valor = RoundMoney(p.TipoValor == QStringLiteral("VT")
                                        ? TituloValorAtualizado(c, p.Titulo, agora)
                                        : TituloValorAberto(c, p.Titulo, agora));
    // Tested after rounding, so an amount that rounds to 0.00 is refused together with zero and
    // negative ones. The negated form also catches NaN, for which every comparison is false.
    if (!(valor > 0))
        RecusaComplemento(QStringLiteral("O título %1 não tem valor a receber.").arg(ChaveComplemento(p.Titulo)));

    // The key is fetched ahead of the insert because the link row and the return value need it
    // too.
    const double novo =
        SelectValue(c, QStringLiteral("SELECT ORLEX_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL"))
            .toDouble();
    const TDateTime hoje = std::floor(agora);
    // Whatever is not given in the request is copied from the worked title by the SELECT, so a new
    // column that should carry over has to be added to both lists. The given due date fills both
    // the current and the original due date, and SEQUENCIAL_TITULO_ANTERIOR points back to the
    // worked title. DATA_BAIXA is not among the columns, so the worked title's closing date is not
    // carried over.
    c.Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA,"
            " CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, DATA_VENCIMENTO,"
            " DATA_VENCIMENTO_ORIGINAL, VALOR, MORA_DIARIA, MULTA, CODIGO_INDICE, NUMERO_TITULO,"
            " DATA_EMISSAO, SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_ORIGEM,"
            " ORIGEM, MANUAL, CODIGO_CEDENTE, CODIGO_CLIENTE_EMITENTE, CODIGO_EMPENHO,"
            " CODIGO_OBJETO_CUSTO, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO,"
            " SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TITULO_ANTERIOR, DATA_CRIACAO, USUARIO_CRIACAO)"
            " SELECT :NOVO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_CLIENTE,"
            "        T.CODIGO_REPRESENTANTE, :VENCIMENTO, :VENCIMENTO, :VALOR, T.MORA_DIARIA,"
            "        T.MULTA, T.CODIGO_INDICE, :NUMERO, :HOJE, T.SEQUENCIAL_ESPECIE_TITULO,"
            "        :ESPECIE, T.CODIGO_EMPRESA_ORIGEM, T.ORIGEM, 0, T.CODIGO_CEDENTE,"
            "        T.CODIGO_CLIENTE_EMITENTE, :EMPENHO, T.CODIGO_OBJETO_CUSTO, :BANCO, :CONTA,"
            "        '.', T.SEQUENCIAL_NOTA_SAIDA, T.SEQUENCIAL_TITULO_RECEBER, SYSDATE, USER"
            "   FROM ORLEX_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        {{QStringLiteral("NOVO"), novo},
         {QStringLiteral("VENCIMENTO"), vencimento},
         {QStringLiteral("VALOR"), valor},
         {QStringLiteral("NUMERO"), numero},
         {QStringLiteral("HOJE"), hoje},
         {QStringLiteral("ESPECIE"), p.Especie != 0 ? QVariant(p.Especie) : QVariant()},
         {QStringLiteral("EMPENHO"), p.ContaContabil != 0 ? QVariant(p.ContaContabil) : QVariant()},
         {QStringLiteral("BANCO"), p.Banco},
         {QStringLiteral("CONTA"), p.Conta},
         {QStringLiteral("CHAVE"), p.Titulo}});

    // The conversion is the header row that the link below refers to, so its key and row come
    // first.
    const double conversao =
        SelectValue(c,
                    QStringLiteral("SELECT ORLEX_FIN.SQ_CONVERSAO_TITULO_RECEBER.NEXTVAL FROM DUAL"))
            .toDouble();
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO,"
                             " DATA, CODIGO_CLIENTE)"
                             " SELECT :CONVERSAO, :HOJE, CODIGO_CLIENTE FROM ORLEX_FIN.TITULO_RECEBER"
                             "  WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
              {{QStringLiteral("CONVERSAO"), conversao},
               {QStringLiteral("HOJE"), hoje},
               {QStringLiteral("CHAVE"), p.Titulo}});
    // This link is what the two checks above and ExcluiTituloComplementar search for. Without it,
    // or with another ORIGEM, the deletion would not find the generated title.
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO,"
                             " SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM,"
                             " SEQUENCIAL_TITULO_DESTINO, ORIGEM)"
                             " VALUES (ORLEX_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :CONVERSAO,"
                             " :CHAVE, :NOVO, 'B')"),
              {{QStringLiteral("CONVERSAO"), conversao},
               {QStringLiteral("CHAVE"), p.Titulo},
               {QStringLiteral("NOVO"), novo}});
    // The worked title is closed by its date alone; no receipt row is written for it. That lets
    // the deletion reopen it simply by clearing the date.
    c.Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = :HOJE"
                             " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
              {{QStringLiteral("HOJE"), hoje},
               {QStringLiteral("CHAVE"), p.Titulo}});
    return novo;
}

// Each generated title is checked and deleted in turn. If a later one is refused, the deletes
// already made for earlier ones stay in the transaction until the caller rolls back.
void ExcluiTituloComplementar(Connection &c, double titulo)
{
    const RoutineParams chave{{QStringLiteral("CHAVE"), titulo}};
    // Takes the same row lock as the generation, so the two cannot work on one title at the same
    // time, and a count of 0 means the title does not exist.
    if (c.Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = DATA_BAIXA"
                                 " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                  chave) == 0)
        RecusaComplemento(QStringLiteral("Título a receber %1 não encontrado.").arg(ChaveComplemento(titulo)));
    std::shared_ptr<orlex::engine::Statement> q = c.Prepare(
        QStringLiteral("SELECT SEQUENCIAL_TITULO_DESTINO, SEQUENCIAL_CONVERSAO"
                       "  FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"
                       " WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE AND ORIGEM = 'B'"
                       " ORDER BY SEQUENCIAL_ITEM_CONVERSAO"));
    q->Reset();
    q->Bind(QStringLiteral("CHAVE"), titulo);
    // Pairs of generated title and conversion, read in full before the loop, because the loop
    // deletes from the table this query reads.
    QVector<std::pair<double, double>> gerados;
    while (q->Step())
        gerados.append({q->ValueDouble(0), q->ValueDouble(1)});
    q->Reset();
    if (gerados.isEmpty())
        RecusaComplemento(QStringLiteral("O título %1 não possui título complementar ou substituto.")
                   .arg(ChaveComplemento(titulo)));
    for (const auto &[destino, conversao] : gerados) {
        const RoutineParams d{{QStringLiteral("DESTINO"), destino}};
        // A row in TITULO_RECEBER_BOLETO counts as a printed slip and blocks the deletion.
        if (ExisteComplemento(c,
                   QStringLiteral("SELECT 1 FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = :DESTINO"),
                   d))
            RecusaComplemento(QStringLiteral("Operação não permitida o boleto já foi impresso!"));
        // One hit in any branch is enough: a closing date on the generated title, or a row for it
        // in one of the three receipt tables.
        if (ExisteComplemento(c,
                   QStringLiteral("SELECT 1 FROM ORLEX_FIN.TITULO_RECEBER"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = :DESTINO"
                                  "   AND DATA_BAIXA IS NOT NULL"
                                  " UNION ALL SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_FATURA"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = :DESTINO"
                                  " UNION ALL SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_TITULO"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = :DESTINO"
                                  " UNION ALL SELECT 1 FROM ORLEX_FIN.RECEBIMENTO_TITULO_CHEQUE"
                                  " WHERE SEQUENCIAL_TITULO_RECEBER = :DESTINO"),
                   d))
            RecusaComplemento(QStringLiteral("O título gerado %1 já possui recebimento.").arg(ChaveComplemento(destino)));
        // The link goes first because it names both the conversion and the generated title, which
        // are deleted after it.
        c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER"
                                 " WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE"
                                 "   AND SEQUENCIAL_TITULO_DESTINO = :DESTINO AND ORIGEM = 'B'"),
                  {{QStringLiteral("CHAVE"), titulo}, {QStringLiteral("DESTINO"), destino}});
        // The conversion is removed only once no item uses it: one that still has another item
        // stays. The test depends on the link having been deleted just above; otherwise it would
        // find that link and keep the conversion every time.
        c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.CONVERSAO_TITULO_RECEBER"
                                 " WHERE SEQUENCIAL_CONVERSAO = :CONVERSAO"
                                 "   AND NOT EXISTS (SELECT 1 FROM ORLEX_FIN.ITEM_CONVERSAO_RECEBER I"
                                 "                    WHERE I.SEQUENCIAL_CONVERSAO = :CONVERSAO)"),
                  {{QStringLiteral("CONVERSAO"), conversao}});
        c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.TITULO_RECEBER"
                                 " WHERE SEQUENCIAL_TITULO_RECEBER = :DESTINO"),
                  d);
    }
    // Reached only when every generated title is gone. With the date cleared and the links
    // deleted, the title passes the checks of GeraTituloComplementar again.
    c.Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL"
                             " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
              chave);
}

} // namespace

// Both routines return nothing to the caller, so success shows only in the absence of an error.
void RegisterFinPkgTituloComplementar(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR", false,
        {"P_SEQUENCIAL_TITULO_RECEBER", "P_NUMERO_TITULO", "P_CONTA_CONTABIL", "P_ESPECIE_COBRANCA",
         "P_BANCO", "P_CONTA_CORRENTE", "P_DATA_VENCIMENTO", "P_ORIGEM_PROCESSO", "P_TIPO_VALOR"},
        9, FieldKind::Unknown, [](Connection &c, Args &a) -> QVariant {
            // Built on the first call and kept for later ones; it names the routine for the
            // argument helpers.
            static const QString n = PacoteComplemento + QStringLiteral(".GERA_TITULO_COMPLEMENTAR");
            Pedido p;
            p.Titulo = NumberArgument(a.value(0), n);
            p.Numero = a.value(1).toString();
            p.ContaContabil = NumberArgument(a.value(2), n);
            p.Especie = NumberArgument(a.value(3), n);
            p.Banco = NumberArgument(a.value(4), n);
            p.Conta = NumberArgument(a.value(5), n);
            p.Vencimento = a.value(6);
            // Cleaned here because the checks compare exactly: " c " arrives there as "C", and a
            // Null becomes an empty text, which is refused.
            p.Origem = a.value(7).toString().trimmed().toUpper();
            p.TipoValor = a.value(8).toString().trimmed().toUpper();
            // The empty QVariant makes the helper fall back to the current time, and that one
            // moment serves the valuation, the issue date and the closing date. The new key is not
            // passed on; a caller finds the title through its number or the link row.
            GeraTituloComplementar(c, p, DateArgumentOrNow(c, QVariant(), n));
            return {};
        }));
    registry.Register(MakeRoutine("ORLEX_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR", false,
                                  {"P_SEQUENCIAL_TITULO_RECEBER"}, 1, FieldKind::Unknown,
                                  [](Connection &c, Args &a) -> QVariant {
                                      static const QString n =
                                          PacoteComplemento + QStringLiteral(".EXCLUI_TITULO_COMPLEMENTAR");
                                      ExcluiTituloComplementar(c, NumberArgument(a.value(0), n));
                                      return {};
                                  }));
}

} // namespace orlex::suite
