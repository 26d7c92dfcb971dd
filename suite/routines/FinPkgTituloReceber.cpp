#include "suite/routines/FinPkgTituloReceber.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/FinPkgFinanceiro.h"
#include "suite/routines/RoutineSupport.h"
#include "suite/routines/SaldosCache.h"

#include <cmath>
#include <optional>

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

const QString PacoteTituloReceber = QStringLiteral("ORLEX_FIN.PKG_TITULO_RECEBER");

// What the balance functions read of a title (nullptr: there is none), with the gross its
// lines settled up to the moment asked.
struct Titulo {
    const FatosTitulo *F = nullptr;
    double Gross = 0;
};

// The cache of the connection and whether its copy may be used, decided once per call.
struct Leitura {
    SaldosCache &Cache;
    bool Usavel;
    explicit Leitura(Connection &connection)
        : Cache(SaldosCache::Of(connection)), Usavel(Cache.Usavel())
    {
    }
};

Titulo LeTitulo(Leitura &l, double key, TDateTime moment)
{
    Titulo t;
    t.F = l.Cache.Titulo(key, l.Usavel);
    if (t.F)
        t.Gross = t.F->Bruto(moment);
    return t;
}

double Aberto(const Titulo &t)
{
    if (!t.F || t.F->Settled)
        return 0;
    return t.Gross == 0 ? t.F->Valor : RoundMoney(t.F->Valor - t.Gross);
}

using Metodos = ConfiguracaoSaldos;

// Days of interest at the base day: the days after the due date, once the base day is past
// the due date carried over non-working days; 0 otherwise.
int DiasAtraso(Leitura &l, const FatosTitulo &t, TDateTime base)
{
    if (!t.HasVencimento)
        return 0;
    const TDateTime day = std::floor(base);
    const TDateTime due = std::floor(t.Vencimento);
    if (day <= due || day <= VencimentoProrrogado(l.Cache, l.Usavel, t.EmpresaLocal, due))
        return 0;
    return int(day - due);
}

// Interest and fine of the open value over the days late (0 when the title is not open).
double MoraDe(const FatosTitulo &t, double open, int days, const Metodos &m)
{
    if (open <= 0 || days <= 0)
        return 0;
    return RoundMoney(m.MoraPercentual ? open * t.MoraDiaria / 100.0 * days : t.MoraDiaria * days);
}

double MultaDe(const FatosTitulo &t, double open, int days, const Metodos &m)
{
    if (open <= 0 || days <= 0)
        return 0;
    return RoundMoney(m.MultaValor ? t.Multa : open * t.Multa / 100.0);
}

// The net received up to the moment.
double Recebido(Connection &connection, double key, TDateTime moment)
{
    Leitura l(connection);
    const FatosTitulo *f = l.Cache.Titulo(key, l.Usavel);
    return f ? f->Liquido(moment) : 0;
}

double Mora(Connection &connection, double key, TDateTime base)
{
    Leitura l(connection);
    const Titulo t = LeTitulo(l, key, base);
    const Metodos &m = l.Cache.Configuracao(l.Usavel);
    const double open = Aberto(t);
    return open > 0 ? MoraDe(*t.F, open, DiasAtraso(l, *t.F, base), m) : 0;
}

double Multa(Connection &connection, double key, TDateTime base)
{
    Leitura l(connection);
    const Titulo t = LeTitulo(l, key, base);
    const Metodos &m = l.Cache.Configuracao(l.Usavel);
    const double open = Aberto(t);
    return open > 0 ? MultaDe(*t.F, open, DiasAtraso(l, *t.F, base), m) : 0;
}

double Key(const QVector<QVariant> &args, const QString &routine)
{
    return NumberArgument(args.value(0), routine);
}

TDateTime Moment(Connection &connection, const QVariant &value, const QString &routine)
{
    return DateArgumentOrNow(connection, value, routine);
}

double NationalIndex(Connection &connection)
{
    return SelectValue(connection, QStringLiteral("SELECT MOEDA_NACIONAL FROM ORLEX.CONFIG_ORLEX"))
        .toDouble();
}

// The gross settled up to a moment, expressed in another index: converted through the
// national currency at the latest rates of both indexes (unconverted when a rate is missing).
double Liquidado(Connection &connection, double key, double index, TDateTime moment)
{
    Leitura l(connection);
    const Titulo found = LeTitulo(l, key, moment);
    if (!found.F)
        return 0;
    const FatosTitulo &t = *found.F;
    if (index == 0 || index == t.Indice || t.Indice == 0)
        return found.Gross;
    const double gross = found.Gross;
    const double from = CotacaoAte(connection, t.Indice, moment);
    const double to = CotacaoAte(connection, index, moment);
    if (from <= 0 || to <= 0)
        return gross;
    return RoundMoney(gross * from / to);
}

// The description of a title as the lists show it ("Favorecido"): its customer's company
// name; NULL for a title without a customer or no title.
QVariant DescricaoTituloReceber(Connection &connection, double key)
{
    std::shared_ptr<orlex::engine::Statement> query = connection.Prepare(
        QStringLiteral("SELECT C.RAZAO_SOCIAL FROM ORLEX_FIN.TITULO_RECEBER T"
                       "  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
                       " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
    query->Reset();
    query->Bind(QStringLiteral("CHAVE"), key);
    QVariant result;
    if (query->Step() && !query->IsNull(0))
        result = query->ValueText(0);
    query->Reset();
    return result;
}

// The instalment text of a title: for a billed title its place among the invoice's titles
// by due date ("2/3"); otherwise the part of its number after the last "/" or "-", or "1".
QString Parcela(Connection &connection, double key)
{
    std::shared_ptr<orlex::engine::Statement> query = connection.Prepare(QStringLiteral(
        "SELECT T.NUMERO_TITULO, T.SEQUENCIAL_NOTA_SAIDA,"
        "       (SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER O"
        "         WHERE O.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA"
        "           AND (O.DATA_VENCIMENTO < T.DATA_VENCIMENTO"
        "                OR (O.DATA_VENCIMENTO = T.DATA_VENCIMENTO"
        "                    AND O.SEQUENCIAL_TITULO_RECEBER <= T.SEQUENCIAL_TITULO_RECEBER))),"
        "       (SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER O"
        "         WHERE O.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA)"
        "  FROM ORLEX_FIN.TITULO_RECEBER T"
        " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
    query->Reset();
    query->Bind(QStringLiteral("CHAVE"), key);
    QString result;
    if (query->Step()) {
        if (!query->IsNull(1)) {
            result = QStringLiteral("%1/%2").arg(query->ValueInt64(2)).arg(query->ValueInt64(3));
        } else {
            const QString number = query->ValueText(0).trimmed();
            const int cut = std::max(number.lastIndexOf(u'/'), number.lastIndexOf(u'-'));
            result =
                cut >= 0 && cut + 1 < number.size() ? number.mid(cut + 1) : QStringLiteral("1");
        }
    }
    query->Reset();
    return result;
}

// The printable number of an instalment: the trimmed number, the separator (the company's
// SEPARADOR_SUFIXO_PARCELA when none is given, else "-") and the instalment, left-padded
// with zeros to the length of the format when one is given ("00" gives 02).
QString FormataNumero(Connection &connection, double company, const QString &number,
                      double instalment, const QString &separator, const QString &format)
{
    QString sep = separator;
    if (sep.isEmpty())
        sep = SelectValue(connection,
                          QStringLiteral("SELECT SEPARADOR_SUFIXO_PARCELA FROM ORLEX_FIN.PARAMETROS"
                                         " WHERE CODIGO_EMPRESA = :EMPRESA"),
                          {{QStringLiteral("EMPRESA"), company}})
                  .toString();
    if (sep.isEmpty())
        sep = QStringLiteral("-");
    QString text = QString::number(qint64(std::llround(instalment)));
    if (!format.trimmed().isEmpty())
        text = text.rightJustified(format.trimmed().size(), u'0');
    return number.trimmed() + sep + text;
}

// The settlement transaction code of a title for a kind of settlement type (TIPO_BAIXA.TIPO):
// the liquidation transaction of the latest transaction of a type of that kind that effected
// a settlement of the title; NULL when there is none.
QVariant CodigoTransacao(Connection &connection, double key, const QString &kind)
{
    if (kind.trimmed().isEmpty())
        return {};
    return SelectValue(connection,
                       QStringLiteral("SELECT T.ID_TRANSACAO_LIQUIDACAO"
                                      "  FROM ORLEX_FIN.TRANSACAO_BAIXAS_EFETUADAS E"
                                      "  JOIN ORLEX_FIN.TRANSACAO_TIPO_BAIXA T"
                                      "    ON T.ID_TRANSACAO_TIPO_BAIXA = E.ID_TRANSACAO_TIPO_BAIXA"
                                      "  JOIN ORLEX_FIN.TIPO_BAIXA B"
                                      "    ON B.CODIGO_TIPO_BAIXA = T.CODIGO_TIPO_BAIXA"
                                      " WHERE E.SEQUENCIAL_TITULO_RECEBER = :CHAVE"
                                      "   AND B.TIPO = :TIPO"
                                      " ORDER BY T.ID_TRANSACAO_TIPO_BAIXA DESC"),
                       {{QStringLiteral("CHAVE"), key}, {QStringLiteral("TIPO"), kind.trimmed()}});
}

[[noreturn]] void RecusaNossoNumero(const QString &texto)
{
    throw EDatabaseError(QStringLiteral("ORA-20001: ") + texto, 20001);
}

QString Chave(double key)
{
    return QString::number(qint64(std::llround(key)));
}

// Gives the title its nosso número, inside the caller's transaction. A title that has one
// (NUMERO_TITULO_BANCO neither empty nor ".") keeps it. Otherwise the next number is drawn
// from the counter of the bank and account that govern it: the correspondent bank and account
// when the title has a correspondent bank, else the title's bank and its account (the bank's
// default account when the title names none). The bank's TIPO_NUMERACAO_BOLETO says whose
// counter (NUMERO_BOLETO, the last number used) it is: "C" the account's, anything else (null
// included) the bank's. The next number is the counter plus one, and not below the first
// number of the account's range (NOSSO_NUMERO_INI); the end of the range stops nothing: the
// boleto's range check warns the user. The title's row is written first, so that two
// sessions drawing for one title wait for each other and the second keeps the first's number.
void GeraNossoNumero(Connection &connection, double key)
{
    const RoutineParams chave{{QStringLiteral("CHAVE"), key}};
    if (connection.Execute(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER"
                                          "   SET NUMERO_TITULO_BANCO = NUMERO_TITULO_BANCO"
                                          " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                           chave) == 0)
        RecusaNossoNumero(QStringLiteral("Título a receber %1 não encontrado.").arg(Chave(key)));

    std::shared_ptr<orlex::engine::Statement> q = connection.Prepare(QStringLiteral(
        "SELECT T.NUMERO_TITULO_BANCO, T.CODIGO_BANCO, T.SEQUENCIAL_CONTA_CORRENTE,"
        "       T.BANCO_CORRESPONDENTE, T.SEQ_CONTA_CORRESPONDENTE, B.SEQUENCIAL_CONTA_CORRENTE"
        "  FROM ORLEX_FIN.TITULO_RECEBER T"
        "  LEFT JOIN ORLEX_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"
        " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
    q->Reset();
    q->Bind(QStringLiteral("CHAVE"), key);
    if (!q->Step()) {
        q->Reset();
        RecusaNossoNumero(QStringLiteral("Título a receber %1 não encontrado.").arg(Chave(key)));
    }
    const QString atual = q->ValueText(0).trimmed();
    const auto number = [&q](int column) {
        return q->IsNull(column) ? 0.0 : q->ValueDouble(column);
    };
    double banco = number(1);
    double conta = number(2) != 0 ? number(2) : number(5);
    if (number(3) != 0) {
        banco = number(3);
        conta = number(4);
    }
    q->Reset();
    if (!atual.isEmpty() && atual != QStringLiteral("."))
        return;
    if (banco == 0)
        RecusaNossoNumero(
            QStringLiteral("O título %1 não está relacionado a nenhum banco!").arg(Chave(key)));

    const QVariant tipo =
        SelectValue(connection,
                    QStringLiteral("SELECT NVL(TIPO_NUMERACAO_BOLETO, 'B') FROM ORLEX_FIN.BANCO"
                                   " WHERE CODIGO_BANCO = :BANCO"),
                    {{QStringLiteral("BANCO"), banco}});
    if (tipo.isNull())
        RecusaNossoNumero(QStringLiteral("Banco %1 não cadastrado.").arg(Chave(banco)));
    const bool porConta = tipo.toString().trimmed() == QStringLiteral("C");
    const QVariant inicio =
        conta == 0
            ? QVariant()
            : SelectValue(connection,
                          QStringLiteral("SELECT NOSSO_NUMERO_INI FROM ORLEX_FIN.CONTA_CORRENTE"
                                         " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA"),
                          {{QStringLiteral("CONTA"), conta}});
    if (porConta && conta == 0)
        RecusaNossoNumero(QStringLiteral("O título %1 não tem conta corrente para o nosso número.")
                              .arg(Chave(key)));

    // the counter moves first, so that a second session waits for this one's commit
    const QString contador =
        porConta ? QStringLiteral("ORLEX_FIN.CONTA_CORRENTE") : QStringLiteral("ORLEX_FIN.BANCO");
    const QString onde = porConta ? QStringLiteral("SEQUENCIAL_CONTA_CORRENTE = :CHAVE_CONTADOR")
                                  : QStringLiteral("CODIGO_BANCO = :CHAVE_CONTADOR");
    const RoutineParams params{
        {QStringLiteral("CHAVE_CONTADOR"), porConta ? conta : banco},
        {QStringLiteral("INICIO"), inicio.isNull() ? 0.0 : inicio.toDouble()}};
    if (connection.Execute(
            QStringLiteral("UPDATE %1 SET NUMERO_BOLETO ="
                           " CASE WHEN NVL(NUMERO_BOLETO, 0) + 1 < :INICIO THEN :INICIO"
                           "      ELSE NVL(NUMERO_BOLETO, 0) + 1 END"
                           " WHERE %2")
                .arg(contador, onde),
            params) == 0)
        RecusaNossoNumero(QStringLiteral("Conta corrente %1 não cadastrada.").arg(Chave(conta)));
    const QVariant proximo = SelectValue(
        connection, QStringLiteral("SELECT NUMERO_BOLETO FROM %1 WHERE %2").arg(contador, onde),
        {{QStringLiteral("CHAVE_CONTADOR"), porConta ? conta : banco}});
    connection.Execute(
        QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :NUMERO"
                       " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        {{QStringLiteral("NUMERO"), Chave(proximo.toDouble())}, {QStringLiteral("CHAVE"), key}});
}

} // namespace

double TituloValorAberto(Connection &connection, double key, TDateTime moment)
{
    Leitura l(connection);
    return Aberto(LeTitulo(l, key, moment));
}

double TituloValorAtualizado(Connection &connection, double key, TDateTime moment)
{
    Leitura l(connection);
    const Titulo t = LeTitulo(l, key, moment);
    const double open = Aberto(t);
    if (open == 0)
        return 0;
    const Metodos &m = l.Cache.Configuracao(l.Usavel);
    // the days late once, for both the interest and the fine
    const int days = open > 0 ? DiasAtraso(l, *t.F, moment) : 0;
    return RoundMoney(open + MoraDe(*t.F, open, days, m) + MultaDe(*t.F, open, days, m));
}

namespace {

// A rate as VALOR_INDICE (Dia: that very day) or CotacaoAte (Ate: the latest up to the day)
// answer it, read once per statement run (SaldosCache::CotacaoGuardada).
double LeCotacao(Connection &connection, SaldosCache::Cotacao tipo, double index, TDateTime day)
{
    const double dia = std::floor(day);
    SaldosCache &cache = SaldosCache::Of(connection);
    if (const double *kept = cache.CotacaoGuardada(tipo, index, dia))
        return *kept;
    const QVariant rate = SelectValue(
        connection,
        tipo == SaldosCache::Cotacao::Dia
            ? QStringLiteral("SELECT VALOR FROM ORLEX_FIN.INDICE_COTACAO"
                             " WHERE CODIGO_INDICE = :INDICE AND DATA = :DIA")
            : QStringLiteral("SELECT VALOR FROM ORLEX_FIN.INDICE_COTACAO"
                             " WHERE CODIGO_INDICE = :INDICE AND DATA <= :DIA ORDER BY DATA DESC"),
        {{QStringLiteral("INDICE"), index}, {QStringLiteral("DIA"), dia}});
    const double answer = !rate.isNull()                                     ? rate.toDouble()
                          : index != 0 && index == NationalIndex(connection) ? 1
                                                                             : 0;
    cache.GuardaCotacao(tipo, index, dia, answer);
    return answer;
}

} // namespace

double ValorIndice(Connection &connection, double index, TDateTime day)
{
    return LeCotacao(connection, SaldosCache::Cotacao::Dia, index, day);
}

double CotacaoAte(Connection &connection, double index, TDateTime day)
{
    return LeCotacao(connection, SaldosCache::Cotacao::Ate, index, day);
}

void RegisterFinPkgTituloReceber(orlex::engine::RoutineRegistry &registry)
{
    using Args = QVector<QVariant>;
    const auto name = [](const char *function) {
        return PacoteTituloReceber + u'.' + QLatin1String(function);
    };

    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", {"P_SEQUENCIAL_TITULO_RECEBER", "P_DATA"}, 1,
        [name](Connection &c, const ArgumentReader &a) {
            static const QString n = name("VALOR_ABERTO");
            return TituloValorAberto(c, a.Number(0, n), a.MomentOrNow(c, 1, n));
        }));
    registry.Register(MakeNumberRoutine("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO",
                                        {"P_SEQUENCIAL_TITULO_RECEBER", "P_DATA_BASE"}, 1,
                                        [name](Connection &c, const ArgumentReader &a) {
                                            static const QString n = name("VALOR_ATUALIZADO");
                                            return TituloValorAtualizado(c, a.Number(0, n),
                                                                         a.MomentOrNow(c, 1, n));
                                        }));
    registry.Register(MakeNumberRoutine("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MORA",
                                        {"P_SEQUENCIAL_TITULO_RECEBER", "P_DATA_BASE"}, 1,
                                        [name](Connection &c, const ArgumentReader &a) {
                                            static const QString n = name("VALOR_MORA");
                                            const TDateTime base = a.MomentOrNow(c, 1, n);
                                            return Mora(c, a.Number(0, n), base);
                                        }));
    registry.Register(MakeNumberRoutine("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_MULTA",
                                        {"P_SEQUENCIAL_TITULO_RECEBER", "P_DATA_BASE"}, 1,
                                        [name](Connection &c, const ArgumentReader &a) {
                                            static const QString n = name("VALOR_MULTA");
                                            const TDateTime base = a.MomentOrNow(c, 1, n);
                                            return Multa(c, a.Number(0, n), base);
                                        }));
    registry.Register(
        MakeNumberRoutine("ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO",
                          {"P_SEQUENCIAL_TITULO_RECEBER", "P_DATA", "P_CODIGO_INDICE"}, 1,
                          [name](Connection &c, const ArgumentReader &a) {
                              static const QString n = name("VALOR_LIQUIDADO");
                              const TDateTime moment = a.MomentOrNow(c, 1, n);
                              const double key = a.Number(0, n);
                              return Liquidado(c, key, a.Number(2, n), moment);
                          }));
    registry.Register(MakeNumberRoutine(
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO", {"P_SEQUENCIAL_TITULO_RECEBER", "P_DATA"}, 1,
        [name](Connection &c, const ArgumentReader &a) {
            static const QString n = name("VALOR_RECEBIDO");
            return Recebido(c, a.Number(0, n), a.MomentOrNow(c, 1, n));
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO", true, {"P_SEQUENCIAL_TITULO_RECEBER"}, 1,
        FieldKind::Float, [name](Connection &c, Args &a) -> QVariant {
            const double key = Key(a, name("VALOR_CANCELADO"));
            if (const double *kept = SaldosCache::Of(c).CanceladoGuardado(key))
                return *kept;
            return RoundMoney(
                SelectValue(c,
                            QStringLiteral("SELECT NVL(SUM(F.VALOR_BRUTO), 0)"
                                           "  FROM ORLEX_FIN.RECEBIMENTO_FATURA F"
                                           "  JOIN ORLEX_FIN.TIPO_BAIXA B"
                                           "    ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA"
                                           " WHERE F.SEQUENCIAL_TITULO_RECEBER = :CHAVE"
                                           "   AND B.TIPO = 'N'"),
                            {{QStringLiteral("CHAVE"), key}})
                    .toDouble());
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO", true, {"P_SEQUENCIAL_TITULO_RECEBER"},
        1, FieldKind::Integer, [name](Connection &c, Args &a) -> QVariant {
            const QVariant count = SelectValue(
                c,
                QStringLiteral(
                    "SELECT COUNT(*) FROM ORLEX_FIN.TITULO_RECEBER T"
                    "  JOIN ORLEX_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
                    "  JOIN ORLEX_FIN.INSTRUCAO_TITULO I"
                    "    ON I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
                    "   AND I.CODIGO_INSTRUCAO_COBRANCA = P.CODIGO_INSTRUCAO_CANCELAMENTO"
                    " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
                {{QStringLiteral("CHAVE"), Key(a, name("POSSUI_RETIRADA_BANCO"))}});
            return count.toInt() > 0 ? 1 : 0;
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER", true,
        {"P_CODIGO_EMPRESA", "P_NUMERO_TITULO", "P_PARCELA", "P_SEPARADOR", "P_FORMATO"}, 3,
        FieldKind::String, [name](Connection &c, Args &a) -> QVariant {
            static const QString n = name("FORMATANUMEROTITULORECEBER");
            return FormataNumero(c, NumberArgument(a.value(0), n), a.value(1).toString(),
                                 NumberArgument(a.value(2), n), a.value(3).toString(),
                                 a.value(4).toString());
        }));

    registry.Register(MakeRoutine("ORLEX_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO", true,
                                  {"P_SEQUENCIAL_TITULO_RECEBER", "P_TIPO"}, 2, FieldKind::Float,
                                  [name](Connection &c, Args &a) -> QVariant {
                                      static const QString n = name("CODIGO_TRANSACAO");
                                      return CodigoTransacao(c, NumberArgument(a.value(0), n),
                                                             a.value(1).toString());
                                  }));
    registry.Register(MakeRoutine("ORLEX_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO", false,
                                  {"P_SEQUENCIAL_TITULO_RECEBER"}, 1, FieldKind::Unknown,
                                  [name](Connection &c, Args &a) -> QVariant {
                                      static const QString n = name("GERANOSSONUMERO");
                                      GeraNossoNumero(c, NumberArgument(a.value(0), n));
                                      return {};
                                  }));

    {
        orlex::engine::Routine valorIndice =
            MakeRoutine("ORLEX_FIN.VALOR_INDICE", true, {"P_CODIGO_INDICE", "P_DATA"}, 2,
                        FieldKind::Float, [](Connection &c, Args &a) -> QVariant {
                            const QString n = QStringLiteral("ORLEX_FIN.VALOR_INDICE");
                            if (a.value(0).isNull() || a.value(1).isNull())
                                return 0;
                            return ValorIndice(c, NumberArgument(a.value(0), n),
                                               DateArgument(a.value(1), 0, n));
                        });
        // the same from SQL, reading the arguments where the statement holds them
        valorIndice.NumberCall = [](Connection &c,
                                    const orlex::engine::RoutineArgs &a) -> std::optional<double> {
            if (a.IsNull(0) || a.IsNull(1))
                return 0.0;
            static const QString n = QStringLiteral("ORLEX_FIN.VALOR_INDICE");
            const auto finito = [&a](int i) { return a.IsNumber(i) && std::isfinite(a.Number(i)); };
            const double index = finito(0) ? a.Number(0) : NumberArgument(a.Value(0), n);
            const double day = finito(1) ? a.Number(1) : DateArgument(a.Value(1), 0, n);
            return ValorIndice(c, index, day);
        };
        registry.Register(valorIndice);
    }
    registry.Register(MakeRoutine(
        "ORLEX_FIN.DESCRICAO_TITULO_RECEBER", true, {"P_SEQUENCIAL_TITULO_RECEBER"}, 1,
        FieldKind::String, [](Connection &c, Args &a) -> QVariant {
            return DescricaoTituloReceber(
                c,
                NumberArgument(a.value(0), QStringLiteral("ORLEX_FIN.DESCRICAO_TITULO_RECEBER")));
        }));
    registry.Register(MakeRoutine(
        "ORLEX_FIN.PARCELA", true, {"P_SEQUENCIAL_TITULO_RECEBER"}, 1, FieldKind::String,
        [](Connection &c, Args &a) -> QVariant {
            return Parcela(c, NumberArgument(a.value(0), QStringLiteral("ORLEX_FIN.PARCELA")));
        }));
    // The converted value of a title with an exchange profit or loss: the national value of
    // its exchange closing when there is one, else its value at the latest rate of its index
    // up to the date; plus the profit or loss booked.
    registry.Register(MakeRoutine(
        "ORLEX_FIN.VALOR_TITULO_LUCRO_PERDA", true, {"P_SEQUENCIAL_TITULO_RECEBER", "P_DATA"}, 1,
        FieldKind::Float, [](Connection &c, Args &a) -> QVariant {
            const QString n = QStringLiteral("ORLEX_FIN.VALOR_TITULO_LUCRO_PERDA");
            const double key = NumberArgument(a.value(0), n);
            const TDateTime day = Moment(c, a.value(1), n);
            std::shared_ptr<orlex::engine::Statement> q = c.Prepare(QStringLiteral(
                "SELECT VALOR, CODIGO_INDICE, VALOR_FECHAMENTO_CAMBIO, VALOR_LUCRO_PERDA"
                "  FROM ORLEX_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
            q->Reset();
            q->Bind(QStringLiteral("CHAVE"), key);
            QVariant result;
            if (q->Step()) {
                const double valor = q->IsNull(0) ? 0 : q->ValueDouble(0);
                const double indice = q->IsNull(1) ? 0 : q->ValueDouble(1);
                const double fechamento = q->IsNull(2) ? 0 : q->ValueDouble(2);
                const double lucroPerda = q->IsNull(3) ? 0 : q->ValueDouble(3);
                q->Reset();
                const double base =
                    fechamento > 0 ? fechamento : valor * CotacaoAte(c, indice, day);
                result = RoundMoney(base + lucroPerda);
            }
            q->Reset();
            return result;
        }));
    // The portfolio a title is in: the bordero's while a bordero holds it (and it did not come
    // back to the collection portfolio), else the default portfolio.
    registry.Register(MakeRoutine(
        "ORLEX_FIN.CARTEIRA_ATUAL", true, {"P_SEQUENCIAL_TITULO_RECEBER"}, 1, FieldKind::Float,
        [](Connection &c, Args &a) -> QVariant {
            const double key =
                NumberArgument(a.value(0), QStringLiteral("ORLEX_FIN.CARTEIRA_ATUAL"));
            const QVariant bordero = SelectValue(
                c,
                QStringLiteral(
                    "SELECT B.CODIGO_CARTEIRA FROM ORLEX_FIN.TITULO_RECEBER T"
                    "  JOIN ORLEX_FIN.BORDERO B ON B.SEQUENCIAL_BORDERO = T.SEQUENCIAL_BORDERO"
                    " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"
                    "   AND NVL(T.RETORNADO_CARTEIRA_COBRANCA, 0) <> 1"),
                {{QStringLiteral("CHAVE"), key}});
            if (!bordero.isNull())
                return bordero;
            return SelectValue(c,
                               QStringLiteral("SELECT MIN(CODIGO_CARTEIRA) FROM ORLEX_FIN.CARTEIRA"
                                              " WHERE PADRAO = 1"));
        }));
}

} // namespace orlex::suite
