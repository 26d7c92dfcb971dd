/*
 * Reads and changes the blocked state of customers, representatives and entity roles, which is
 * kept as history rows, the newest row being the present state. For a customer, the caller first
 * loads the state, the parameters and the customer's data; the functions after that work from
 * these values, so they must be read again after a write. EscolheCaminho picks one of two routes,
 * the Prepara functions propose the form's contents, and ChecaRede asks for confirmation when the
 * store network has open debts. Both routes end in the same database procedure, the manual one
 * also recording a credit limit request. Entity roles and the follow-up actions insert their
 * history rows directly.
 */
#include "collection/BloqueioCliente.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <functional>
#include <memory>

namespace orlex::collection {

namespace {

const QString BaseDados = QStringLiteral("Data_Base");

// Looks the connection up by name at each use and raises when it is missing, so the guards below
// get a real database and not a null pointer.
TDatabase *Banco()
{
    TDatabase *database = TDatabase::Find(BaseDados);
    if (!database)
        throw EDatabaseError(QStringLiteral("A base de dados Data_Base não está aberta"));
    return database;
}

// Runs the writes of one action in a transaction: started here unless one is open (the
// action then joins it), committed at the end; any failure rolls it back and raises again.
void EmTransacao(const std::function<void()> &escrita)
{
    // Unlike the savepoint guard in NaAcao, this one works at the level of the whole transaction.
    TTransactionGuard transacao(Banco(), trOpen);
    escrita();
    // Reached only when the writes returned normally; an exception skips it and leaves the guard
    // to go out of scope uncommitted.
    transacao.Commit();
}

// Runs the writes of one user action as one piece of work: in a transaction of its own when
// none is open (committed at its end), else inside the open one, whose end stays with whoever
// opened it (what the session had pending is neither committed nor rolled back here); a
// failure undoes only what the action wrote and raises again.
void NaAcao(const std::function<void()> &escrita)
{
    TSavepointGuard trabalho(Banco(), QStringLiteral("orlex_bloqueio"));
    escrita();
    // Must stay the last step: when the writes raise, the guard ends without it, and that is what
    // undoes them.
    trabalho.Keep();
}

// The right of the session's user (a column of its ORLEX_RH.FUNCIONARIO row), checked where
// the write is made, whatever screen asks for it.
void ExigeDireito(const char *coluna, const QString &acao)
{
    // The column name is placed in the statement's text because a bind variable cannot stand for a
    // column, so callers must pass a fixed name from the code. USER is the database login, so the
    // right belongs to the connected account and not to a name given by the screen.
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT NVL(F.%1, 0) FROM ORLEX_RH.FUNCIONARIO F WHERE F.USERNAME = USER")
            .arg(QLatin1String(coluna)),
    });
    q->Open();
    // A user without an employee row is refused just like one whose flag is 0 or null; the flag
    // must be exactly 1.
    if (!q->IsEmpty() && q->Fields(0)->AsInteger() == 1)
        return;
    throw Exception(QStringLiteral("O usuário ") + PegaUsuario() +
                    QStringLiteral(" não tem permissão para ") + acao + QStringLiteral("!"));
}

// Null reads as 0, so a parameter that was not filled in counts as switched off in the comparisons
// with 1 and 2 further down.
int Numero(TField *field)
{
    return field->IsNull() ? 0 : field->AsInteger();
}

} // namespace

// The newest history row decides. A customer without history gets the struct as constructed, with
// none of its fields filled from the database.
EstadoBloqueio EstadoBloqueioCliente(double codigoCliente)
{
    // SYSDATE, which the inserts below store in DATA, counts whole seconds, so two rows can share
    // a date; the descending key then puts the later one first. Only the first row is read.
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT H.TIPO, H.MOTIVO, H.TIPO_MOTIVO"),
        QStringLiteral("  FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"),
        QStringLiteral(" WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral(" ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC"),
    });
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
    q->Open();
    EstadoBloqueio estado;
    if (!q->IsEmpty()) {
        estado.Tipo = q->FieldByName(QStringLiteral("TIPO"))->AsString();
        estado.Motivo = q->FieldByName(QStringLiteral("MOTIVO"))->AsString();
        estado.TipoMotivo = Numero(q->FieldByName(QStringLiteral("TIPO_MOTIVO")));
    }
    return estado;
}

// Here the highest key alone marks the newest row. No history means not blocked, and so does a
// newest row of another type than B.
bool RepresentanteBloqueado(double codigoRepresentante)
{
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT H.TIPO"),
        QStringLiteral("  FROM ORLEX_FIN.HIST_BLOQUEIO_REPRESENTANTE H"),
        QStringLiteral(" WHERE H.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"),
        QStringLiteral(" ORDER BY H.ID_HISTORICO_BLOQUEIO DESC"),
    });
    q->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetAsFloat(codigoRepresentante);
    q->Open();
    return !q->IsEmpty() && q->Fields(0)->AsString() == u"B";
}

// The caption names the action that the button would perform, which is the opposite of the present
// state. The ampersand marks the shortcut key.
QString CaptionBloqueio(const EstadoBloqueio &estado)
{
    return estado.Bloqueado() ? QStringLiteral("Des&bloquear") : QStringLiteral("&Bloquear");
}

// The codes are those stored in TIPO_MOTIVO of the history, and some carry logic besides their
// text: 2 and 4 steer EscolheCaminho and MontaChamadaSimples, and GravaBloqueioAcompanhamento
// writes 0, 2 and 7. A new code needs its text here.
QString TextoTipoMotivo(int tipoMotivo)
{
    switch (tipoMotivo) {
    case 0:
        return QStringLiteral("Liberado");
    case 1:
        return QStringLiteral("Aguardando Aprovação");
    case 2:
        return QStringLiteral("Inadimplente");
    case 3:
        return QStringLiteral("Cadastro Vencido");
    case 4:
        return QStringLiteral("Sem Movimentação");
    case 5:
        return QStringLiteral("Cliente Cancelado");
    case 6:
        return QStringLiteral("Falta de Documentação");
    case 7:
        return QStringLiteral("Negativado");
    case 10:
        return QStringLiteral("Perca Mercantil");
    case 11:
        return QStringLiteral("Com Restrição");
    case 12:
        return QStringLiteral("Restrição Boa Vista");
    // Codes without a text, such as 8 and 9, give an empty string and not an error.
    default:
        return QString();
    }
}

// Tells a customer without history from one whose newest row has no reason: the first shows "Nada
// Consta", the second counts as code 0 and shows "Liberado".
QString TextoTipoMotivo(const QVariant &tipoMotivo, bool possuiHistorico)
{
    if (!possuiHistorico)
        return QStringLiteral("Nada Consta");
    return TextoTipoMotivo(tipoMotivo.isNull() ? 0 : tipoMotivo.toInt());
}

// Gathers settings from three sources: the user's employee row, the sales parameters of two
// companies and a configuration value. A missing row leaves the matching fields as the struct
// constructs them.
ParametrosBloqueio LeParametrosBloqueio(double empresaTela)
{
    ParametrosBloqueio p;
    auto funcionario = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT NVL(F.PERMITE_BLOQ_MANUAL_CLIENTE, 0) PERMITE_BLOQ_MANUAL_CLIENTE"),
        QStringLiteral("  FROM ORLEX_RH.FUNCIONARIO F"),
        QStringLiteral(" WHERE F.USERNAME = USER"),
    });
    funcionario->Open();
    if (!funcionario->IsEmpty())
        p.PermiteBloqueioManual = Numero(funcionario->Fields(0));

    // One query serves both companies. The fields are read by position below, so a change to the
    // order of the selected columns must be carried over to the indexes: 3 is DESBLOQUEIO_REDE and
    // 5 is BLOQUEIO_REDE.
    auto vendas = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, P.APROVAR_DESBLOQ_INADIMPLENTE,"),
        QStringLiteral("       P.APROVAR_DESBLOQUEIO_INATIVOS, P.DESBLOQUEIO_REDE,"),
        QStringLiteral("       P.VALIDAR_EXISTENCIA_TITULOS_VEN, P.BLOQUEIO_REDE"),
        QStringLiteral("  FROM ORLEX_VEN.PARAMETROS P"),
        QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    });
    vendas->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetAsFloat(empresaTela);
    vendas->Open();
    if (!vendas->IsEmpty()) {
        p.ControleAnaliseCredito = Numero(vendas->Fields(0));
        p.AprovarDesbloqueioInadimplente = Numero(vendas->Fields(1));
        p.AprovarDesbloqueioInativos = Numero(vendas->Fields(2));
        p.DesbloqueioRede = Numero(vendas->Fields(3));
        p.ValidarTitulosVencidosRede = Numero(vendas->Fields(4));
    }
    // Second run, now for the session's company, which can differ from the one on the screen. Its
    // two values go to the fields ending in Sessao, which decide whether the form shows the
    // network option; the screen company's DesbloqueioRede is left as read and serves
    // PrecisaChecarRede.
    vendas->Close();
    vendas->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(PegaEmpresa());
    vendas->Open();
    if (!vendas->IsEmpty()) {
        p.BloqueioRedeSessao = Numero(vendas->Fields(5));
        p.DesbloqueioRedeSessao = Numero(vendas->Fields(3));
    }
    const QVariant considera = PegaConfiguracao(QStringLiteral("CONSIDERA_HISTORICO_ANTERIOR"));
    // An unset configuration counts as 0, which makes SituacaoPropostaDesbloqueio propose the
    // customer's present situation.
    p.ConsideraHistoricoAnterior = considera.isNull() ? 0 : considera.toInt();
    return p;
}

// Collects what both routes need about the customer, including its head office, found by matching
// CGC_MATRIZ against the CGC of other customer rows. For an unknown code only CodigoCliente is
// filled.
ClienteBloqueio LeClienteBloqueio(double codigoCliente)
{
    // The head office is fetched with MIN so that each subquery gives one value even if several
    // customers carry that CGC. Without a match the code is null while the limit becomes 0. The
    // situation is an outer join, so a customer without one is still found.
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral(
            "SELECT C.CODIGO_CLIENTE, C.CGC_MATRIZ, NVL(C.LIMITE_CREDITO, 0) LIMITE_CREDITO,"),
        QStringLiteral("       S.CODIGO_SITUACAO,"),
        QStringLiteral("       (SELECT MIN(M.CODIGO_CLIENTE) FROM ORLEX_FIN.CLIENTE M"),
        QStringLiteral("         WHERE M.CGC = C.CGC_MATRIZ) CODIGO_CLIENTE_MATRIZ,"),
        QStringLiteral("       (SELECT NVL(MIN(M.LIMITE_CREDITO), 0) FROM ORLEX_FIN.CLIENTE M"),
        QStringLiteral("         WHERE M.CGC = C.CGC_MATRIZ) LIMITE_CREDITO_MATRIZ"),
        QStringLiteral("  FROM ORLEX_FIN.CLIENTE C"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.SITUACAO_CLIENTE S"),
        QStringLiteral("    ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"),
        QStringLiteral(" WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
    });
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
    q->Open();
    ClienteBloqueio c;
    c.CodigoCliente = codigoCliente;
    if (q->IsEmpty())
        return c;
    c.CgcMatriz = q->FieldByName(QStringLiteral("CGC_MATRIZ"))->AsString().trimmed();
    c.LimiteCredito = q->FieldByName(QStringLiteral("LIMITE_CREDITO"))->AsFloat();
    c.CodigoSituacao = q->FieldByName(QStringLiteral("CODIGO_SITUACAO"))->AsVariant();
    TField *matriz = q->FieldByName(QStringLiteral("CODIGO_CLIENTE_MATRIZ"));
    // An empty text stands for no head office; the tests further down rely on that.
    c.CodigoClienteMatriz = matriz->IsNull() ? QString() : matriz->AsString();
    c.LimiteCreditoMatriz = q->FieldByName(QStringLiteral("LIMITE_CREDITO_MATRIZ"))->AsFloat();

    // The pending request of a manual unblock: the headquarters', else the customer's own.
    auto pedido = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT NVL(SUM(L.VALOR_SOLICITADO), 0)"),
        QStringLiteral("  FROM ORLEX_FIN.LIMITE_SOLICITACAO L"),
        QStringLiteral(" WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE"),
        QStringLiteral("   AND L.SITUACAO = 'P' AND L.ORIGEM = 'DM'"),
    });
    // The head office's request wins when it has a value. With 0 there and 500 under the
    // customer's own code, the second query runs and 500 is kept; with 800 at the head office the
    // customer's own request is not looked at.
    if (!c.CodigoClienteMatriz.isEmpty()) {
        pedido->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsString(c.CodigoClienteMatriz);
        pedido->Open();
        // SUM without grouping returns one row even when nothing matches, and NVL turns its null
        // into 0, so no test for an empty result is needed.
        c.ValorSolicitadoDM = pedido->Fields(0)->AsFloat();
        // Closed so that the same query can be opened again with another customer code.
        pedido->Close();
    }
    if (c.ValorSolicitadoDM <= 0) {
        pedido->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
        pedido->Open();
        c.ValorSolicitadoDM = pedido->Fields(0)->AsFloat();
    }
    return c;
}

// The manual route is taken only when the credit analysis control is on and the approval parameter
// that belongs to the blocking reason is 2. For example, reason 4 with AprovarDesbloqueioInativos
// at 2 gives DesbloqueioManual; with 1 it gives Simples, where MontaChamadaSimples sets
// VistarDesbloqueio instead.
CaminhoBloqueio EscolheCaminho(const EstadoBloqueio &estado, const ParametrosBloqueio &p)
{
    if (p.ControleAnaliseCredito == 1 &&
        ((estado.TipoMotivo == 4 && p.AprovarDesbloqueioInativos == 2) ||
         (estado.TipoMotivo == 2 && p.AprovarDesbloqueioInadimplente == 2)))
        return CaminhoBloqueio::DesbloqueioManual;
    return CaminhoBloqueio::Simples;
}

// Chooses the situation that the form offers for an unblock: the present one, or, if the
// configuration asks for it, the one recorded as previous in the customer's newest history row.
QVariant SituacaoPropostaDesbloqueio(const ParametrosBloqueio &p, const ClienteBloqueio &cliente)
{
    if (p.ConsideraHistoricoAnterior == 0)
        return cliente.CodigoSituacao;
    // The newest row is the one with the highest key. The inner join drops it when it has no
    // previous situation, so that case and a customer without history both give a null proposal.
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT S.CODIGO_SITUACAO"),
        QStringLiteral("  FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"),
        QStringLiteral("  JOIN ORLEX_FIN.SITUACAO_CLIENTE S"),
        QStringLiteral("    ON S.SEQUENCIAL_SITUACAO_CLIENTE = H.SEQUENCIAL_SITUACAO_ANTERIOR"),
        QStringLiteral(" WHERE H.ID_HISTORICO_BLOQUEIO = (SELECT MAX(U.ID_HISTORICO_BLOQUEIO)"),
        QStringLiteral("          FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE U"),
        QStringLiteral("         WHERE U.CODIGO_CLIENTE = :CODIGO_CLIENTE)"),
    });
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(cliente.CodigoCliente);
    q->Open();
    return q->IsEmpty() ? QVariant() : q->Fields(0)->AsVariant();
}

// Fills the form for the simple action. The type follows from the state alone: a customer that is
// not blocked can only be blocked, and a blocked one only unblocked.
PreparoMotivo PreparaMotivo(const EstadoBloqueio &estado, const ParametrosBloqueio &p,
                            const ClienteBloqueio &cliente)
{
    PreparoMotivo preparo;
    if (!estado.Bloqueado()) {
        preparo.VTipo = QStringLiteral("B");
        preparo.MotivoPreSelecionado = 1;
        preparo.SituacaoProposta = cliente.CodigoSituacao;
    } else {
        preparo.VTipo = QStringLiteral("D");
        preparo.MotivoPreSelecionado = 0;
        preparo.SituacaoProposta = SituacaoPropostaDesbloqueio(p, cliente);
    }
    // The network option depends on the session company's parameters, one for each direction.
    // Where the matching one is not 1, RedeVisivel and the caption stay as constructed.
    if (preparo.VTipo == u"B" && p.BloqueioRedeSessao == 1) {
        preparo.RedeVisivel = true;
        preparo.CaptionRede = QStringLiteral("Bloqueio em Rede de Lojas");
    } else if (preparo.VTipo == u"D" && p.DesbloqueioRedeSessao == 1) {
        preparo.RedeVisivel = true;
        preparo.CaptionRede = QStringLiteral("Desbloqueio em Rede de Lojas");
    }
    return preparo;
}

// Only an unblock is checked against the network, and only if the screen's company both unblocks
// networks and asks for the overdue check. Without a head office number there is no network to
// search.
bool PrecisaChecarRede(const QString &tipo, const ParametrosBloqueio &p,
                       const ClienteBloqueio &cliente)
{
    return tipo == u"D" && p.DesbloqueioRede == 1 && p.ValidarTitulosVencidosRede == 1 &&
           !cliente.CgcMatriz.isEmpty();
}

// Counts the overdue titles of the other customers under the same head office. The customer itself
// is left out, since the question is about the rest of its network.
int TitulosVencidosRede(const ClienteBloqueio &cliente)
{
    // A title due today is not overdue yet. Titles without a representative, or whose
    // representative has no flag, count through the NVL to 1. A title with CH in its number is
    // left out when a representative with commission composition R is either the title's own or
    // belongs to the customer's entity; a title without number is treated as one without CH.
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT COUNT(*) QTDE"),
        QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER T"),
        QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
        QStringLiteral(
            "  JOIN ORLEX_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
        QStringLiteral("  LEFT JOIN ORLEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = "
                       "T.CODIGO_REPRESENTANTE"),
        QStringLiteral(" WHERE C.CGC_MATRIZ = :CGC_MATRIZ"),
        QStringLiteral("   AND C.CODIGO_CLIENTE <> :CODIGO_CLIENTE"),
        QStringLiteral("   AND T.DATA_BAIXA IS NULL"),
        QStringLiteral("   AND T.DATA_VENCIMENTO < TRUNC(SYSDATE)"),
        QStringLiteral("   AND C.BLOQUEIO_AUTOMATICO = 1"),
        QStringLiteral("   AND NVL(R.BLOQUEIO_AUTOMATICO, 1) = 1"),
        QStringLiteral("   AND E.TIPO IN ('CO', 'CA')"),
        QStringLiteral("   AND (INSTR(NVL(T.NUMERO_TITULO, ' '), 'CH') = 0"),
        QStringLiteral("        OR NOT EXISTS (SELECT 1"),
        QStringLiteral("                         FROM ORLEX_FIN.REPRESENTANTE RC"),
        QStringLiteral("                         JOIN ORLEX_FIN.TIPO_COMISSAO TC"),
        QStringLiteral("                           ON TC.ID_TIPO_COMISSAO = RC.ID_TIPO_COMISSAO"),
        QStringLiteral("                        WHERE TC.COMPOSICAO = 'R'"),
        QStringLiteral(
            "                          AND (RC.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE"),
        QStringLiteral("                               OR RC.ID_ENTIDADE = C.ID_ENTIDADE)))"),
    });
    q->ParamByName(QStringLiteral("CGC_MATRIZ"))->SetAsString(cliente.CgcMatriz);
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(cliente.CodigoCliente);
    q->Open();
    return q->Fields(0)->AsInteger();
}

// The counterpart for cheques: unsettled ones of the network's other customers that have a type 2
// movement whose return reason is marked as blocking. EXISTS counts a cheque once, however many
// such movements it has.
int ChequesDevolvidosRede(const ClienteBloqueio &cliente)
{
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT COUNT(*) QTDE"),
        QStringLiteral("  FROM ORLEX_FIN.CHEQUE_PRE CH"),
        QStringLiteral("  JOIN ORLEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CH.CODIGO_CLIENTE"),
        QStringLiteral(" WHERE C.CGC_MATRIZ = :CGC_MATRIZ"),
        QStringLiteral("   AND C.CODIGO_CLIENTE <> :CODIGO_CLIENTE"),
        QStringLiteral("   AND CH.DATA_BAIXA IS NULL"),
        QStringLiteral("   AND EXISTS (SELECT 1"),
        QStringLiteral("                 FROM ORLEX_FIN.MOVIMENTO_CHEQUE_PRE M"),
        QStringLiteral("                 JOIN ORLEX_FIN.MOTIVO_DEVOLUCAO D"),
        QStringLiteral(
            "                   ON D.CODIGO_MOTIVO_DEVOLUCAO = M.CODIGO_MOTIVO_DEVOLUCAO"),
        QStringLiteral("                WHERE M.SEQUENCIAL_CHEQUE_PRE = CH.SEQUENCIAL_CHEQUE_PRE"),
        QStringLiteral("                  AND M.TIPO = 2"),
        QStringLiteral("                  AND D.BLOQUEIA_CLIENTE = 1)"),
    });
    q->ParamByName(QStringLiteral("CGC_MATRIZ"))->SetAsString(cliente.CgcMatriz);
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(cliente.CodigoCliente);
    q->Open();
    return q->Fields(0)->AsInteger();
}

// Returns whether the action may go on. The output value becomes 1 only if debts were found and
// the user confirmed, and it has to be handed to the call that performs the unblock.
bool ChecaRede(const ClienteBloqueio &cliente, int &desbloquearComTitulosVencidos)
{
    // Set first, so that the caller gets 0 both when nothing is found and when the user declines.
    desbloquearComTitulosVencidos = 0;
    // The cheques are counted only when no overdue title was found, as one kind of debt is enough
    // to ask.
    if (TitulosVencidosRede(cliente) == 0 && ChequesDevolvidosRede(cliente) == 0)
        return true;
    const int resposta = Application->MessageBox(
        QStringLiteral("Atenção: Existem títulos em atraso ou cheques devolvidos para clientes "
                       "desta rede.\n\nConfirmar operação?"),
        QStringLiteral("Confirme"), MB_YESNO | MB_ICONQUESTION);
    if (resposta != IDYES)
        return false;
    desbloquearComTitulosVencidos = 1;
    return true;
}

// Translates the situation's code, which the form and ClienteBloqueio carry, into the table's key,
// which the procedure expects.
QVariant ChaveSituacao(const QVariant &codigoSituacao)
{
    return PegaValorCampo(QStringLiteral("ORLEX_FIN.SITUACAO_CLIENTE"),
                          QStringLiteral("SEQUENCIAL_SITUACAO_CLIENTE"),
                          QStringLiteral("CODIGO_SITUACAO"), QString(), codigoSituacao);
}

// Gathers the arguments of the simple route without writing anything; ExecutaBloqueio does the
// write.
ChamadaBloqueio MontaChamadaSimples(const EstadoBloqueio &estado, const ParametrosBloqueio &p,
                                    const ClienteBloqueio &cliente, const EscolhaMotivo &escolha,
                                    double empresaTela, int desbloquearComTitulosVencidos)
{
    ChamadaBloqueio c;
    c.CodigoCliente = cliente.CodigoCliente;
    const bool controle = p.ControleAnaliseCredito == 1;
    // An approval parameter of 1 marks the unblock to be signed off within the simple route; the
    // value 2 belongs to the manual route, as EscolheCaminho decides. The two flags exclude each
    // other because the reason cannot be 2 and 4 at once.
    const bool vistoInadimplente =
        controle && estado.TipoMotivo == 2 && p.AprovarDesbloqueioInadimplente == 1;
    const bool vistoInativo =
        controle && estado.TipoMotivo == 4 && p.AprovarDesbloqueioInativos == 1;
    // In the signed-off cases a fixed text replaces the reason chosen in the form, while the
    // chosen reason code and the remark are still sent.
    if (vistoInadimplente)
        c.Motivo = QStringLiteral("Cliente Bloqueado");
    else if (vistoInativo)
        c.Motivo = QStringLiteral("Cliente Inativo");
    else
        c.Motivo = escolha.Motivo;
    c.TipoMotivo = escolha.CodigoMotivo;
    c.Observacao = escolha.Observacao.trimmed();
    // The "atual" situation is the one chosen in the form, thus the one after the action; the
    // customer's situation as it was loaded goes in as the previous one.
    c.SituacaoAtual = ChaveSituacao(escolha.CodigoSituacao);
    c.SituacaoAnterior = ChaveSituacao(cliente.CodigoSituacao);
    c.CodigoEmpresa = empresaTela;
    c.Tipo = estado.Bloqueado() ? QStringLiteral("D") : QStringLiteral("B");
    c.DesbloquearComTitulosVencidos = desbloquearComTitulosVencidos;
    c.BloqueioDesbloqueioRede = escolha.Rede ? 1 : 0;
    // Otherwise the field keeps its constructed value, which BindChamada passes on unchanged.
    if (vistoInadimplente || vistoInativo)
        c.VistarDesbloqueio = 1;
    return c;
}

namespace {

// The procedure call with its named arguments, as one step of a block.
const QStringList ChamadaProcedimento = {
    QStringLiteral("  ORLEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL("),
    QStringLiteral("    codigo_cliente => :codigo_cliente,"),
    QStringLiteral("    motivo => :motivo,"),
    QStringLiteral("    tipo_motivo => :tipo_motivo,"),
    QStringLiteral("    tipo => :tipo,"),
    QStringLiteral("    sequencial_situacao_anterior => :sequencial_situacao_anterior,"),
    QStringLiteral("    codigo_empresa => :codigo_empresa,"),
    QStringLiteral("    sequencial_situacao_atual => :sequencial_situacao_atual,"),
    QStringLiteral("    desbloquear_com_tit_vencidos => :desbloquear_com_tit_vencidos,"),
    QStringLiteral("    observacao => :observacao,"),
    QStringLiteral("    bloqueio_desbloqueio_rede => :bloqueio_desbloqueio_rede,"),
    QStringLiteral("    vistar_desbloqueio => :vistar_desbloqueio);"),
};

// Fills each argument of ChamadaProcedimento, for both blocks that contain it. A parameter added
// to that list must be bound here as well. The situations, the reason code and the sign-off go
// through SetValue because they are variants and can be null.
void BindChamada(TQuery *q, const ChamadaBloqueio &c)
{
    q->ParamByName(QStringLiteral("codigo_cliente"))->SetAsFloat(c.CodigoCliente);
    q->ParamByName(QStringLiteral("motivo"))->SetAsString(c.Motivo);
    q->ParamByName(QStringLiteral("tipo_motivo"))->SetValue(c.TipoMotivo);
    q->ParamByName(QStringLiteral("tipo"))->SetAsString(c.Tipo);
    q->ParamByName(QStringLiteral("sequencial_situacao_anterior"))->SetValue(c.SituacaoAnterior);
    q->ParamByName(QStringLiteral("codigo_empresa"))->SetAsFloat(c.CodigoEmpresa);
    q->ParamByName(QStringLiteral("sequencial_situacao_atual"))->SetValue(c.SituacaoAtual);
    q->ParamByName(QStringLiteral("desbloquear_com_tit_vencidos"))
        ->SetAsInteger(c.DesbloquearComTitulosVencidos);
    q->ParamByName(QStringLiteral("observacao"))->SetAsString(c.Observacao);
    q->ParamByName(QStringLiteral("bloqueio_desbloqueio_rede"))
        ->SetAsInteger(c.BloqueioDesbloqueioRede);
    q->ParamByName(QStringLiteral("vistar_desbloqueio"))->SetValue(c.VistarDesbloqueio);
}

} // namespace

// Runs the simple route's call as a PL/SQL block. The right is checked before the write begins, so
// a refused user changes nothing.
void ExecutaBloqueio(const ChamadaBloqueio &chamada)
{
    QStringList linhas{QStringLiteral("BEGIN")};
    linhas << ChamadaProcedimento << QStringLiteral("END;");
    ExigeDireito("PERMITE_BLOQ_MANUAL_CLIENTE", QStringLiteral("bloquear ou desbloquear clientes"));
    auto q = orlex::frame::NovaConsulta(linhas);
    BindChamada(q.get(), chamada);
    NaAcao([&] { q->ExecSQL(); });
}

// Fills the form of the manual route. With a pending request of 3000 and a limit of 10000, it
// proposes 3000, locks the field and shows the waiting label; without a request it proposes 10000
// and leaves the field open.
PreparoDesbloqueioManual PreparaDesbloqueioManual(const ParametrosBloqueio &p,
                                                  const ClienteBloqueio &cliente)
{
    PreparoDesbloqueioManual preparo;
    const bool pendente = cliente.ValorSolicitadoDM > 0;
    // A customer with a head office works on the head office's limit, just as
    // ExecutaDesbloqueioManual stores the request under the head office's code.
    if (!cliente.CodigoClienteMatriz.trimmed().isEmpty()) {
        preparo.LimiteProposto = pendente ? cliente.ValorSolicitadoDM : cliente.LimiteCreditoMatriz;
        preparo.Label = QStringLiteral("Aguardando Aprovação (Rede de Lojas)");
    } else {
        preparo.LimiteProposto = pendente ? cliente.ValorSolicitadoDM : cliente.LimiteCredito;
        preparo.Label = QStringLiteral("Aguardando Aprovação");
    }
    // The label text is filled in either way, but it is shown only while a request waits.
    preparo.LabelVisivel = pendente;
    preparo.LimiteEditavel = !pendente;
    preparo.SituacaoProposta = SituacaoPropostaDesbloqueio(p, cliente);
    return preparo;
}

// An empty result means that the limit is accepted; 0 and negative values give the message.
// ExecutaDesbloqueioManual does not repeat the check, so it has to come before.
QString ValidaLimiteSolicitado(double limite)
{
    return limite <= 0
               ? QStringLiteral("Atenção! O Campo Limite Solicitado deve ser maior que 0 (Zero).")
               : QString();
}

// Unblocks by the manual route: the present limits are set to 0, the procedure is called, and the
// wanted limit is stored as a pending request. One block does all three, so they succeed or fail
// together.
void ExecutaDesbloqueioManual(const EstadoBloqueio &estado, const ClienteBloqueio &cliente,
                              const EscolhaMotivo &escolha, double limiteSolicitado,
                              double empresaTela, int desbloquearComTitulosVencidos)
{
    // The conversion to an integer matters: QString::number on a double keeps six significant
    // digits by default, so code 1234567 would become 1.23457e+06 and match no customer.
    const QString clienteLimite = cliente.CodigoClienteMatriz.trimmed().isEmpty()
                                      ? QString::number(qint64(cliente.CodigoCliente))
                                      : cliente.CodigoClienteMatriz.trimmed();
    // Sets the limit to 0 for the head office, or for the customer itself when it has none, and
    // for every customer under the same head office number.
    QStringList linhas{
        QStringLiteral("BEGIN"),
        QStringLiteral("  UPDATE ORLEX_FIN.CLIENTE SET LIMITE_CREDITO = 0"),
        QStringLiteral("   WHERE CODIGO_CLIENTE = :cliente_limite"),
        QStringLiteral("      OR CGC_MATRIZ = :cgc_matriz;"),
    };
    linhas << ChamadaProcedimento;
    // A request still pending is overwritten and a new one is inserted only if there was none, so
    // repeating the action adds no second row. SQL%NOTFOUND refers to the latest statement, so
    // nothing may come between the update and the test.
    linhas << QStringList{
        QStringLiteral(
            "  UPDATE ORLEX_FIN.LIMITE_SOLICITACAO SET VALOR_SOLICITADO = :valor_solicitado"),
        QStringLiteral("   WHERE CODIGO_CLIENTE = :cliente_limite"),
        QStringLiteral("     AND SITUACAO = 'P' AND ORIGEM = 'DM';"),
        QStringLiteral("  IF SQL%NOTFOUND THEN"),
        QStringLiteral("    INSERT INTO ORLEX_FIN.LIMITE_SOLICITACAO"),
        QStringLiteral("      (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, MOTIVO,"),
        QStringLiteral("       VALOR_SOLICITADO, SITUACAO, ORIGEM)"),
        QStringLiteral("    VALUES (ORLEX_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, :cliente_limite,"),
        QStringLiteral(
            "       :data_servidor, :usuario, :motivo_solicitacao, :valor_solicitado, 'P', 'DM');"),
        QStringLiteral("  END IF;"),
        QStringLiteral("END;"),
    };
    ExigeDireito("PERMITE_BLOQ_MANUAL_CLIENTE", QStringLiteral("bloquear ou desbloquear clientes"));
    ChamadaBloqueio c;
    c.CodigoCliente = cliente.CodigoCliente;
    c.Motivo = escolha.Motivo;
    c.TipoMotivo = escolha.CodigoMotivo;
    // This route only unblocks, so the type is fixed and not derived from the state.
    c.Tipo = QStringLiteral("D");
    c.SituacaoAnterior = ChaveSituacao(cliente.CodigoSituacao);
    c.CodigoEmpresa = empresaTela;
    c.SituacaoAtual = ChaveSituacao(escolha.CodigoSituacao);
    c.DesbloquearComTitulosVencidos = desbloquearComTitulosVencidos;
    c.Observacao = escolha.Observacao.trimmed();
    // The network flag is set whatever the form's choice says, in line with the limits above,
    // which are changed for the whole network.
    c.BloqueioDesbloqueioRede = 1;

    auto q = orlex::frame::NovaConsulta(linhas);
    BindChamada(q.get(), c);
    // Bound once by name although the block uses it three times: in both updates and in the
    // insert.
    q->ParamByName(QStringLiteral("cliente_limite"))->SetAsString(clienteLimite);
    // No customer has an empty head-office number: without one only the limit customer goes.
    q->ParamByName(QStringLiteral("cgc_matriz"))
        ->SetValue(cliente.CgcMatriz.isEmpty() ? QVariant() : QVariant(cliente.CgcMatriz));
    q->ParamByName(QStringLiteral("valor_solicitado"))->SetAsFloat(limiteSolicitado);
    q->ParamByName(QStringLiteral("data_servidor"))->SetAsDateTime(PegaDataServidor());
    q->ParamByName(QStringLiteral("usuario"))->SetAsString(PegaUsuario());
    // The text is built from the reason of the present block, not from the one chosen in the form:
    // a block with the reason INADIMPLENTE gives "Cliente INADIMPLENTE".
    q->ParamByName(QStringLiteral("motivo_solicitacao"))
        ->SetAsString(QStringLiteral("Cliente ") + estado.Motivo);
    NaAcao([&] { q->ExecSQL(); });
}

// Lists the roles of an entity by description. The role's key is needed because an entity is
// blocked separately in each role; an entity without roles gives an empty list.
QVector<PapelEntidade> PapeisEntidade(double idEntidade)
{
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT T.ID_TIPO_ENTIDADE, T.DESCRICAO"),
        QStringLiteral("  FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"),
        QStringLiteral(
            "  JOIN ORLEX_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE"),
        QStringLiteral(" WHERE R.ID_ENTIDADE = :ID_ENTIDADE"),
        QStringLiteral(" ORDER BY T.DESCRICAO"),
    });
    q->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(idEntidade);
    q->Open();
    QVector<PapelEntidade> papeis;
    for (q->First(); !q->Eof(); q->Next())
        papeis.append({q->Fields(0)->AsFloat(), q->Fields(1)->AsString()});
    return papeis;
}

// The state belongs to the pair of entity and role, so the same entity can be blocked in one role
// and free in another. An empty text means that the pair has no history.
QString EstadoBloqueioEntidade(double idEntidade, double idTipoEntidade)
{
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("SELECT H.TIPO"),
        QStringLiteral("  FROM ORLEX_VEN.HISTORICO_BLOQUEIO_ENTIDADE H"),
        QStringLiteral(" WHERE H.ID_ENTIDADE = :ID_ENTIDADE"),
        QStringLiteral("   AND H.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"),
        QStringLiteral(" ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC"),
    });
    q->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(idEntidade);
    q->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->SetAsFloat(idTipoEntidade);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

// Anything but B, including the empty text of a pair without history, offers the block.
// GravaBloqueioEntidade makes the same distinction, and the two must stay in step.
QString AcaoBloqueioEntidade(const QString &estado)
{
    return estado == u"B" ? QStringLiteral("Desbloquear") : QStringLiteral("Bloquear");
}

// Flips the state of one role by adding a history row; earlier rows are left as they are. The
// caller gives only the reason, as the type is worked out here: B is followed by D, and D or no
// history by B.
void GravaBloqueioEntidade(double idEntidade, double idTipoEntidade, const QString &motivo)
{
    auto q = orlex::frame::NovaConsulta({
        QStringLiteral("INSERT INTO ORLEX_VEN.HISTORICO_BLOQUEIO_ENTIDADE"),
        QStringLiteral(
            "  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, ID_ENTIDADE, ID_TIPO_ENTIDADE)"),
        QStringLiteral(
            "VALUES (ORLEX_VEN.SQ_HISTORICO_BLOQUEIO_ENTIDADE.NEXTVAL, SYSDATE, :MOTIVO,"),
        QStringLiteral("  :TIPO, :ID_ENTIDADE, :ID_TIPO_ENTIDADE)"),
    });
    ExigeDireito("PERMITE_BLOQUEAR_ENTIDADE",
                 QStringLiteral("bloquear ou desbloquear entidades"));
    NaAcao([&] {
        // The state is read inside the transaction, so two users flipping the same role at
        // once do not both write the same type.
        const QString tipo = EstadoBloqueioEntidade(idEntidade, idTipoEntidade) == u"B"
                                 ? QStringLiteral("D")
                                 : QStringLiteral("B");
        q->ParamByName(QStringLiteral("MOTIVO"))->SetAsString(motivo);
        q->ParamByName(QStringLiteral("TIPO"))->SetAsString(tipo);
        q->ParamByName(QStringLiteral("ID_ENTIDADE"))->SetAsFloat(idEntidade);
        q->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->SetAsFloat(idTipoEntidade);
        q->ExecSQL();
    });
}

// Adds the history row of a follow-up action, which then becomes the customer's newest one.
// Bloquear writes reason 2, so a later EstadoBloqueioCliente returns 2 and, with the control on
// and AprovarDesbloqueioInadimplente at 2, EscolheCaminho leads to the manual route.
void GravaBloqueioAcompanhamento(double codigoCliente, AcaoAcompanhamento acao)
{
    EmTransacao([&] {
        std::unique_ptr<TQuery> q;
        // Reason text, type B and reason code 7 are fixed in this statement, so only the key, the
        // user and the customer are bound.
        if (acao == AcaoAcompanhamento::Negativar) {
            // Its key is drawn before the insert; its user is the database user as it is.
            q = orlex::frame::NovaConsulta({
                QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"),
                QStringLiteral(
                    "  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO,"),
                QStringLiteral("   TIPO_MOTIVO)"),
                QStringLiteral("VALUES (:ID_HISTORICO_BLOQUEIO, SYSDATE, 'Negativado', 'B',"),
                QStringLiteral("   :CODIGO_CLIENTE, :USUARIO, 7)"),
            });
            q->ParamByName(QStringLiteral("ID_HISTORICO_BLOQUEIO"))
                ->SetAsFloat(
                    PegaSequencial(QStringLiteral("ORLEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE")));
            q->ParamByName(QStringLiteral("USUARIO"))->SetAsString(PegaUsuario());
        } else {
            // Every action other than Negativar and Bloquear ends up as a release: type D with
            // reason 0.
            const bool bloqueia = acao == AcaoAcompanhamento::Bloquear;
            q = orlex::frame::NovaConsulta({
                QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE"),
                QStringLiteral(
                    "  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO,"),
                QStringLiteral("   TIPO_MOTIVO)"),
                QStringLiteral("VALUES (ORLEX_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE,"),
                QStringLiteral("   :MOTIVO, :TIPO, :CODIGO_CLIENTE, TRIM(USER), :TIPO_MOTIVO)"),
            });
            q->ParamByName(QStringLiteral("MOTIVO"))
                ->SetAsString(bloqueia ? QStringLiteral("INADIMPLENTE")
                                       : QStringLiteral("LIBERADO"));
            q->ParamByName(QStringLiteral("TIPO"))
                ->SetAsString(bloqueia ? QStringLiteral("B") : QStringLiteral("D"));
            q->ParamByName(QStringLiteral("TIPO_MOTIVO"))->SetAsInteger(bloqueia ? 2 : 0);
        }
        // Both statements have this parameter, so it is bound once after the branches; a further
        // variant of the insert must keep the name.
        q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
        q->ExecSQL();
    });
}

} // namespace orlex::collection
