#include "suite/routines/FinPkgClienteContabilidade.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace fin_pkg_cliente_contabilidade {

const QString Parametro = QStringLiteral("ORLEX_FIS.PKG_PARAMETRO_CLIENTE.");
const QString TipoCliente = QStringLiteral("ORLEX_FIN.PKG_TIPO_CLIENTE.");

// The companies whose charts a company uses: its own and its head companies'.
const char *const PlanoDaEmpresa = "(SELECT :EMPRESA FROM DUAL UNION SELECT F.CODIGO_EMPRESA"
                                   " FROM ORLEX_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL ="
                                   " :EMPRESA)";

QString SimNao(bool sim)
{
    return sim ? QStringLiteral("S") : QStringLiteral("N");
}

[[noreturn]] void Recusa(const QString &texto)
{
    throw EDatabaseError(QStringLiteral("ORA-20001: ") + texto, 20001);
}

QString Numero(double n)
{
    return QString::number(n, 'f', 0);
}

QVariant ExisteContaContabilCliente(Connection &c, QVector<QVariant> &a)
{
    const QString nome = Parametro + QStringLiteral("EXISTE_CONTA_CONTABIL_CLIENTE");
    const double empresa = NumberArgument(a.value(0), nome);
    const double cliente = NumberArgument(a.value(1), nome);
    return SimNao(!SelectValue(c,
                               QStringLiteral("SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL_CLIENTE CC"
                                              "  JOIN ORLEX_FIS.CONTA_CONTABIL C"
                                              "    ON C.CODIGO_CONTA_CONTABIL ="
                                              " CC.CODIGO_CONTA_CONTABIL"
                                              " WHERE CC.CODIGO_CLIENTE = :CLIENTE"
                                              "   AND C.CODIGO_EMPRESA IN ") +
                                   QLatin1String(PlanoDaEmpresa),
                               {{QStringLiteral("EMPRESA"), empresa},
                                {QStringLiteral("CLIENTE"), cliente}})
                       .isNull());
}

QVariant ExisteContaVinculada(Connection &c, QVector<QVariant> &a)
{
    const QString nome = Parametro + QStringLiteral("EXISTE_CONTA_VINCULADA");
    const double empresa = NumberArgument(a.value(0), nome);
    const double cliente = NumberArgument(a.value(1), nome);
    const RoutineParams p{{QStringLiteral("EMPRESA"), empresa},
                          {QStringLiteral("CLIENTE"), cliente}};
    return SimNao(
        !SelectValue(c,
                     QStringLiteral("SELECT 1 FROM ORLEX_FIN.CLIENTE WHERE CODIGO_CLIENTE ="
                                    " :CLIENTE AND CODIGO_CONTA_CONTABIL IS NOT NULL"),
                     {{QStringLiteral("CLIENTE"), cliente}})
             .isNull() ||
        !SelectValue(c,
                     QStringLiteral("SELECT 1 FROM ORLEX_FIS.PARAMETRO_CLIENTE"
                                    " WHERE CODIGO_CLIENTE = :CLIENTE AND CODIGO_EMPRESA ="
                                    " :EMPRESA"),
                     p)
             .isNull());
}

QVariant InsereContaAnaliticaCliente(Connection &c, QVector<QVariant> &a)
{
    const QString nome = Parametro + QStringLiteral("INSERE_CONTA_ANALITICA_CLIENTE");
    const double empresa = NumberArgument(a.value(0), nome);
    const double cliente = NumberArgument(a.value(1), nome);
    const double sintetica = NumberArgument(a.value(2), nome);
    const QVariant razao =
        SelectValue(c,
                    QStringLiteral("SELECT RAZAO_SOCIAL FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = :CLIENTE"),
                    {{QStringLiteral("CLIENTE"), cliente}});
    if (razao.isNull())
        Recusa(QStringLiteral("Cliente %1 não encontrado.").arg(Numero(cliente)));
    // The synthetic account of that number in the company's chart, its own first.
    auto st = c.Prepare(
        QStringLiteral("SELECT CODIGO_EMPRESA, CONTA, NVL(ATIVA, 0), CLASSIFICACAO,"
                       " TIPO_CLASSIFICACAO FROM ORLEX_FIS.CONTA_CONTABIL"
                       " WHERE CONTA = :CONTA AND CODIGO_EMPRESA IN ") +
        QLatin1String(PlanoDaEmpresa) +
        QStringLiteral(" ORDER BY CASE WHEN CODIGO_EMPRESA = :EMPRESA THEN 0 ELSE 1 END,"
                       " CODIGO_EMPRESA"));
    st->Bind(QStringLiteral("CONTA"), sintetica);
    st->Bind(QStringLiteral("EMPRESA"), empresa);
    if (!st->Step())
        Recusa(QStringLiteral("Conta sintética %1 não cadastrada no plano de contas da empresa %2.")
                   .arg(Numero(sintetica), Numero(empresa)));
    const double plano = st->Value(0).toDouble();
    const bool ativa = st->Value(2).toInt() == 1;
    const QString classificacao = st->Value(3).toString();
    const QVariant tipo = st->Value(4);
    st.reset();
    if (!ativa)
        Recusa(QStringLiteral("Conta sintética %1 não está ativa.").arg(Numero(sintetica)));
    const RoutineParams conta{{QStringLiteral("EMPRESA"), plano},
                              {QStringLiteral("CONTA"), sintetica}};
    const int filhas =
        SelectValue(c,
                    QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIS.CONTA_CONTABIL"
                                   " WHERE CODIGO_EMPRESA = :EMPRESA AND CONTA_PAI = :CONTA"),
                    conta)
            .toInt();
    if (filhas == 0)
        Recusa(QStringLiteral("Conta %1 não é sintética.").arg(Numero(sintetica)));
    double numero = SelectValue(c,
                                QStringLiteral("SELECT MAX(CONTA) FROM ORLEX_FIS.CONTA_CONTABIL"
                                               " WHERE CODIGO_EMPRESA = :EMPRESA"
                                               "   AND CONTA_PAI = :CONTA"),
                                conta)
                        .toDouble() +
                    1;
    while (!SelectValue(c,
                        QStringLiteral("SELECT 1 FROM ORLEX_FIS.CONTA_CONTABIL"
                                       " WHERE CODIGO_EMPRESA = :EMPRESA AND CONTA = :CONTA"),
                        {{QStringLiteral("EMPRESA"), plano}, {QStringLiteral("CONTA"), numero}})
                .isNull())
        ++numero;
    const double codigo =
        SelectValue(c, QStringLiteral("SELECT ORLEX_FIS.SQ_CONTA_CONTABIL.NEXTVAL FROM DUAL"))
            .toDouble();
    const QString posicao = QStringLiteral("%1").arg(filhas + 1, 4, 10, QLatin1Char('0'));
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL,"
                             " CODIGO_EMPRESA, CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL,"
                             " ATIVA, CLASSIFICACAO, TIPO_CLASSIFICACAO) VALUES (:CODIGO,"
                             " :EMPRESA, :NUMERO, :PAI, :DESCRICAO, :CODIGO, 1, :CLASSIFICACAO,"
                             " :TIPO)"),
              {{QStringLiteral("CODIGO"), codigo},
               {QStringLiteral("EMPRESA"), plano},
               {QStringLiteral("NUMERO"), numero},
               {QStringLiteral("PAI"), sintetica},
               {QStringLiteral("DESCRICAO"), razao.toString().left(100)},
               {QStringLiteral("CLASSIFICACAO"),
                classificacao.isEmpty() ? posicao : classificacao + u'.' + posicao},
               {QStringLiteral("TIPO"), tipo}});
    const RoutineParams novo{{QStringLiteral("CODIGO"), codigo},
                             {QStringLiteral("CLIENTE"), cliente},
                             {QStringLiteral("EMPRESA"), empresa}};
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIS.CONTA_CONTABIL_CLIENTE"
                             " (CODIGO_CONTA_CONTABIL, CODIGO_CLIENTE) VALUES (:CODIGO, :CLIENTE)"),
              novo);
    c.Execute(QStringLiteral("UPDATE ORLEX_FIN.CLIENTE SET CODIGO_CONTA_CONTABIL = :CODIGO"
                             " WHERE CODIGO_CLIENTE = :CLIENTE"),
              novo);
    c.Execute(QStringLiteral("UPDATE ORLEX_FIS.PARAMETRO_CLIENTE SET CODIGO_CONTA_CONTABIL ="
                             " :CODIGO WHERE CODIGO_CLIENTE = :CLIENTE AND CODIGO_EMPRESA ="
                             " :EMPRESA"),
              novo);
    return {};
}

QVariant AtualizarTabelaPrecoCliente(Connection &c, QVector<QVariant> &a)
{
    const QString nome = TipoCliente + QStringLiteral("ATUALIZAR_TABELA_PRECO_CLIENTE");
    const double tipo = NumberArgument(a.value(0), nome);
    const double cliente = NumberArgument(a.value(1), nome);
    const QVariant tabela =
        SelectValue(c,
                    QStringLiteral("SELECT SEQUENCIAL_TABELA_PRECO FROM ORLEX_FIN.TIPO_CLIENTE"
                                   " WHERE SEQUENCIAL_TIPO_CLIENTE = :TIPO"
                                   "   AND NVL(UTILIZA_TABELA_PRECO_PADRAO, 0) = 1"),
                    {{QStringLiteral("TIPO"), tipo}});
    if (tabela.isNull())
        return {};
    const RoutineParams p{{QStringLiteral("CLIENTE"), cliente}, {QStringLiteral("TABELA"), tabela}};
    c.Execute(QStringLiteral("DELETE FROM ORLEX_FIN.CLIENTE_TABELA_PRECO"
                             " WHERE CODIGO_CLIENTE = :CLIENTE"),
              {{QStringLiteral("CLIENTE"), cliente}});
    c.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_TABELA_PRECO"
                             " (ID_CLIENTE_TABELA_PRECO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO,"
                             " PADRAO) VALUES (ORLEX_FIN.SQ_CLIENTE_TABELA_PRECO.NEXTVAL,"
                             " :CLIENTE, :TABELA, 1)"),
              p);
    return {};
}

} // namespace fin_pkg_cliente_contabilidade

void RegisterFinPkgClienteContabilidade(orlex::engine::RoutineRegistry &registry)
{
    namespace f = fin_pkg_cliente_contabilidade;
    registry.Register(MakeRoutine("ORLEX_FIS.PKG_PARAMETRO_CLIENTE.EXISTE_CONTA_CONTABIL_CLIENTE",
                                  true, {"P_CODIGO_EMPRESA", "P_CODIGO_CLIENTE"}, 2,
                                  FieldKind::String, f::ExisteContaContabilCliente));
    registry.Register(MakeRoutine("ORLEX_FIS.PKG_PARAMETRO_CLIENTE.EXISTE_CONTA_VINCULADA", true,
                                  {"P_CODIGO_EMPRESA", "P_CODIGO_CLIENTE"}, 2, FieldKind::String,
                                  f::ExisteContaVinculada));
    registry.Register(MakeRoutine(
        "ORLEX_FIS.PKG_PARAMETRO_CLIENTE.INSERE_CONTA_ANALITICA_CLIENTE", false,
        {"P_CODIGO_EMPRESA", "P_CODIGO_CLIENTE", "P_CODIGO_CONTA_SINTETICA"}, 3,
        FieldKind::Unknown, f::InsereContaAnaliticaCliente));
    registry.Register(MakeRoutine("ORLEX_FIN.PKG_TIPO_CLIENTE.ATUALIZAR_TABELA_PRECO_CLIENTE",
                                  false, {"P_SEQUENCIAL_TIPO_CLIENTE", "P_CODIGO_CLIENTE"}, 2,
                                  FieldKind::Unknown, f::AtualizarTabelaPrecoCliente));
}

} // namespace orlex::suite
