// The block rules of a customer on the follow-up fixture: the current state, the choice of the
// road, what each road sends and writes, the store-network check, the manual unblock's limit
// request, the partner-role block and the follow-up desk's fixed rows.
#include "collection/BloqueioCliente.h"

#include "tests/collection/CobrancaTestDatabase.h"
#include "tests/support/UiTest.h"

#include "platform/rtl/SysUtils.h"

using namespace orlex::collection;

namespace {

// GoogleTest builds a new object of this fixture for each TEST_F and runs SetUp again, so a test
// has to make its own settings and rows instead of relying on those of an earlier one.
class BloqueioCliente : public TCobrancaTestDatabase {
protected:
    // The override hides the base version, so the base call has to stay: the connection and the
    // Executa and Valor helpers used below come from the base class.
    void SetUp() override
    {
        orlex::test::EnsureApplication();
        TCobrancaTestDatabase::SetUp();
    }

    // The condition is pasted as it is after WHERE, so it must be a complete, non-empty SQL
    // condition with its own quotes.
    int Linhas(const QString &where)
    {
        return Valor(QStringLiteral(
                         "SELECT COUNT(*) FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE ") +
                     where)
            .toInt();
    }

    // The text goes between SET and WHERE, so several settings can be given at once, separated by
    // commas. Call it before LeParametrosBloqueio(1): the tests keep that result as a value read
    // at one moment.
    void ParametrosVendas(const QString &set)
    {
        Executa(QStringLiteral("UPDATE ORLEX_VEN.PARAMETROS SET ") + set +
                QStringLiteral(" WHERE CODIGO_EMPRESA = 1"));
    }
};

} // namespace

TEST_F(BloqueioCliente, CurrentStateIsTheLatestRowThenTheGreatestKey)
{
    // Customer 100 has two rows at 02/05 14:00 (keys 2 "D" and 3 "B"): key 3 is the state.
    const EstadoBloqueio bloqueado = EstadoBloqueioCliente(100);
    EXPECT_EQ(bloqueado.Tipo, u"B");
    EXPECT_EQ(bloqueado.Motivo, u"INADIMPLENTE");
    EXPECT_EQ(bloqueado.TipoMotivo, 2);
    // The caption names the action on offer, not the state: a blocked customer gets the unblock
    // text. The ampersand marks the shortcut letter, which is B in both captions.
    EXPECT_EQ(CaptionBloqueio(bloqueado), u"Des&bloquear");
    // A later row with a smaller key still wins by its date.
    Executa(
        QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO,"
                       " CODIGO_CLIENTE, DATA, TIPO, MOTIVO, TIPO_MOTIVO)"
                       " VALUES (0, 100, SYSDATE, 'D', 'LIBERADO', 0)"));
    // Key 0 is below the existing 2 and 3, so "D" can only come from comparing the date first; the
    // key decides between equal dates.
    EXPECT_EQ(EstadoBloqueioCliente(100).Tipo, u"D");

    // A customer without rows is no error: the state comes back with an empty type and reason 0,
    // counts as not blocked, and so is offered the block.
    const EstadoBloqueio semHistorico = EstadoBloqueioCliente(101);
    EXPECT_TRUE(semHistorico.Tipo.isEmpty());
    EXPECT_EQ(semHistorico.TipoMotivo, 0);
    EXPECT_FALSE(semHistorico.Bloqueado());
    EXPECT_EQ(CaptionBloqueio(semHistorico), u"&Bloquear");

    EXPECT_EQ(TextoTipoMotivo(QVariant(), false), u"Nada Consta");
    EXPECT_EQ(TextoTipoMotivo(7), u"Negativado");
    EXPECT_EQ(TextoTipoMotivo(10), u"Perca Mercantil");
    EXPECT_EQ(TextoTipoMotivo(12), u"Restrição Boa Vista");
    // A code without a text, such as 8, gives an empty string, not the "Nada Consta" of the null
    // reason above.
    EXPECT_TRUE(TextoTipoMotivo(8).isEmpty());
}

TEST_F(BloqueioCliente, RoadChoiceFollowsTheCreditAnalysisSettings)
{
    struct Case {
        int TipoMotivo, Controle, Inadimplente, Inativos;
        CaminhoBloqueio Caminho;
    };
    // The manual road needs the control at 1 and the value 2 in the setting that belongs to the
    // reason: Inadimplente for reason 2, Inativos for reason 4. The third row has Inativos at 2
    // but reason 2 reads Inadimplente, which is 1, so it stays on the plain road. Reason 7 has no
    // setting of its own, so even two values of 2 leave it there.
    const Case cases[] = {
        {2, 1, 2, 0, CaminhoBloqueio::DesbloqueioManual},
        {4, 1, 0, 2, CaminhoBloqueio::DesbloqueioManual},
        {2, 1, 1, 2, CaminhoBloqueio::Simples}, // reason 2 follows its own flag
        {4, 1, 2, 1, CaminhoBloqueio::Simples},
        {2, 0, 2, 2, CaminhoBloqueio::Simples}, // control off
        {7, 1, 2, 2, CaminhoBloqueio::Simples},
    };
    for (const Case &c : cases) {
        EstadoBloqueio e;
        e.TipoMotivo = c.TipoMotivo;
        e.Tipo = QStringLiteral("B");
        ParametrosBloqueio p;
        p.ControleAnaliseCredito = c.Controle;
        p.AprovarDesbloqueioInadimplente = c.Inadimplente;
        p.AprovarDesbloqueioInativos = c.Inativos;
        // The streamed values appear only on failure and run together: the first row would print
        // 220.
        EXPECT_EQ(EscolheCaminho(e, p), c.Caminho) << c.TipoMotivo << c.Inadimplente << c.Inativos;
        e.Tipo = QStringLiteral("D"); // the type plays no part
        EXPECT_EQ(EscolheCaminho(e, p), c.Caminho);
    }
}

TEST_F(BloqueioCliente, PlainRoadBlocksAndUnblocksThroughTheProcedure)
{
    // The setting has to be written before the parameters are read on the next line, where it
    // shows up as BloqueioRedeSessao.
    ParametrosVendas(QStringLiteral("BLOQUEIO_REDE = 1"));
    const ParametrosBloqueio p = LeParametrosBloqueio(1);
    EXPECT_EQ(p.PermiteBloqueioManual, 1);
    EXPECT_EQ(p.BloqueioRedeSessao, 1);

    // 101 has no history: the dialog opens to block with reason 1 and its situation 1, and
    // offers the network.
    const ClienteBloqueio filial = LeClienteBloqueio(101);
    EXPECT_EQ(filial.CgcMatriz, u"11111111000191");
    EXPECT_EQ(filial.CodigoClienteMatriz, u"100");
    EXPECT_DOUBLE_EQ(filial.LimiteCreditoMatriz, 50000);
    const EstadoBloqueio livre = EstadoBloqueioCliente(101);
    // The state decides the direction: an empty history prepares a "B", and the network option
    // takes its caption from that direction.
    const PreparoMotivo bloqueio = PreparaMotivo(livre, p, filial);
    EXPECT_EQ(bloqueio.VTipo, u"B");
    EXPECT_EQ(bloqueio.MotivoPreSelecionado, 1);
    EXPECT_EQ(bloqueio.SituacaoProposta.toInt(), 1);
    EXPECT_TRUE(bloqueio.RedeVisivel);
    EXPECT_EQ(bloqueio.CaptionRede, u"Bloqueio em Rede de Lojas");

    EscolhaMotivo escolha;
    escolha.CodigoMotivo = 2;
    escolha.Motivo = QStringLiteral("INADIMPLENTE");
    escolha.CodigoSituacao = 3;
    // The blanks at both ends are deliberate: the stored row is looked up below by the text
    // without them.
    escolha.Observacao = QStringLiteral("  Títulos vencidos há mais de 30 dias  ");
    // This step only assembles the values, so they can be checked before ExecutaBloqueio writes
    // them.
    const ChamadaBloqueio chamada = MontaChamadaSimples(livre, p, filial, escolha, 1, 0);
    EXPECT_EQ(chamada.Tipo, u"B");
    // The choice carries a situation code while the call carries the key of a situation row: code
    // 3 becomes 13, and the customer's present situation is sent as 11.
    EXPECT_EQ(chamada.SituacaoAnterior.toInt(), 11);
    EXPECT_EQ(chamada.SituacaoAtual.toInt(), 13);
    // Null here means that no approval is asked for; the approval test below expects 1 in the same
    // field.
    EXPECT_TRUE(chamada.VistarDesbloqueio.isNull());
    ExecutaBloqueio(chamada);
    EXPECT_EQ(Linhas(QStringLiteral("CODIGO_CLIENTE = 101 AND TIPO = 'B' AND TIPO_MOTIVO = 2 AND "
                                    "USUARIO = 'MSILVA' AND SEQUENCIAL_SITUACAO_ANTERIOR = 11 AND "
                                    "OBSERVACAO = 'Títulos vencidos há mais de 30 dias'")),
              1);
    // The block has two effects, the history row with the old situation 11 and the customer record
    // moved to 13. Both are checked, since one could be written without the other.
    EXPECT_EQ(Valor(QStringLiteral("SELECT SEQUENCIAL_SITUACAO_CLIENTE FROM ORLEX_FIN.CLIENTE"
                                   " WHERE CODIGO_CLIENTE = 101"))
                  .toInt(),
              13);
    EXPECT_EQ(CaptionBloqueio(EstadoBloqueioCliente(101)), u"Des&bloquear");
    EXPECT_FALSE(FConexao->InTransaction());

    // Unblocking proposes the situation before the block when the configuration asks for it.
    Executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET CONSIDERA_HISTORICO_ANTERIOR = 1"));
    // All three inputs are read again, because the values held above date from before the block
    // and before the configuration change.
    const PreparoMotivo desbloqueio =
        PreparaMotivo(EstadoBloqueioCliente(101), LeParametrosBloqueio(1), LeClienteBloqueio(101));
    EXPECT_EQ(desbloqueio.VTipo, u"D");
    EXPECT_EQ(desbloqueio.MotivoPreSelecionado, 0);
    // The block stored 11 as the previous situation, and the proposal comes back as its code, 1,
    // although the customer now stands at 13.
    EXPECT_EQ(desbloqueio.SituacaoProposta.toInt(), 1);
    EXPECT_FALSE(desbloqueio.RedeVisivel);
}

TEST_F(BloqueioCliente, ApprovalFlagSendsTheFixedReasonAndAsksForTheApproval)
{
    // The value 1 keeps reason 2 on the plain road but adds the approval; the value 2 would send
    // it down the manual road, as the table of the road test shows.
    ParametrosVendas(
        QStringLiteral("ATIVAR_CONTROLE_ANALI_CREDITO = 1, APROVAR_DESBLOQ_INADIMPLENTE = 1"));
    const ParametrosBloqueio p = LeParametrosBloqueio(1);
    const EstadoBloqueio estado = EstadoBloqueioCliente(100); // "B", reason 2
    ASSERT_EQ(EscolheCaminho(estado, p), CaminhoBloqueio::Simples);
    EscolhaMotivo escolha;
    escolha.CodigoMotivo = 0;
    escolha.Motivo = QStringLiteral("PAGOU");
    escolha.CodigoSituacao = 1;
    const ChamadaBloqueio chamada =
        MontaChamadaSimples(estado, p, LeClienteBloqueio(100), escolha, 1, 0);
    // The reason chosen by the user, "PAGOU", does not reach the call: the fixed text replaces it
    // while the type still says "D".
    EXPECT_EQ(chamada.Motivo, u"Cliente Bloqueado");
    EXPECT_EQ(chamada.Tipo, u"D");
    EXPECT_EQ(chamada.VistarDesbloqueio.toInt(), 1);
    ExecutaBloqueio(chamada);
    // The suite keeps the customer blocked, awaiting the approval of the unblock.
    const EstadoBloqueio depois = EstadoBloqueioCliente(100);
    EXPECT_EQ(depois.Tipo, u"B");
    // The reason moves from 2 to 1, which shows that a new row was written even though the type is
    // still "B".
    EXPECT_EQ(depois.TipoMotivo, 1);
    EXPECT_EQ(depois.Motivo, u"Cliente Bloqueado");
}

TEST_F(BloqueioCliente, NetworkCheckAsksBeforeUnblockingABranch)
{
    ParametrosVendas(QStringLiteral("DESBLOQUEIO_REDE = 1, VALIDAR_EXISTENCIA_TITULOS_VEN = 1"));
    const ParametrosBloqueio p = LeParametrosBloqueio(1);
    // Branch 104's network holds branch 101's bank title 30 days overdue.
    const ClienteBloqueio cambe = LeClienteBloqueio(104);
    // The check applies only to an unblock, and only to a customer with a network: the same
    // settings give false for a "B" and for customer 102, which has no head office.
    EXPECT_TRUE(PrecisaChecarRede(QStringLiteral("D"), p, cambe));
    EXPECT_FALSE(PrecisaChecarRede(QStringLiteral("B"), p, cambe));
    EXPECT_FALSE(PrecisaChecarRede(QStringLiteral("D"), p, LeClienteBloqueio(102)));
    EXPECT_EQ(TitulosVencidosRede(cambe), 1);
    EXPECT_EQ(ChequesDevolvidosRede(cambe), 0);

    orlex::test::TUiScript script;
    // Neither outcome of the check stores -1, so a later 1 or 0 proves that the function wrote the
    // flag itself.
    int flag = -1;
    // The answer has to be queued before the call, because ChecaRede asks its question while it
    // runs.
    script.Answer(IDNO);
    EXPECT_FALSE(ChecaRede(cambe, flag));
    EXPECT_EQ(script.Last().Request.Caption, u"Confirme");
    EXPECT_EQ(script.Last().Request.Text,
              u"Atenção: Existem títulos em atraso ou cheques devolvidos para clientes desta "
              u"rede.\n\nConfirmar operação?");
    script.Answer(IDYES);
    EXPECT_TRUE(ChecaRede(cambe, flag));
    EXPECT_EQ(flag, 1);

    // The title no longer counts when its customer is not blocked automatically, nor when it
    // is a cheque title of a pass-through agent; a returned cheque of the network does.
    Executa(QStringLiteral(
        "UPDATE ORLEX_FIN.CLIENTE SET BLOQUEIO_AUTOMATICO = 0 WHERE CODIGO_CLIENTE = 101"));
    EXPECT_EQ(TitulosVencidosRede(cambe), 0);
    // The automatic block is switched on again first, so that the next zero can come only from the
    // changed title.
    Executa(QStringLiteral(
        "UPDATE ORLEX_FIN.CLIENTE SET BLOQUEIO_AUTOMATICO = 1 WHERE CODIGO_CLIENTE = 101"));
    Executa(QStringLiteral("UPDATE ORLEX_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'CH1002',"
                           " CODIGO_REPRESENTANTE = 3 WHERE SEQUENCIAL_TITULO_RECEBER = 2"));
    EXPECT_EQ(TitulosVencidosRede(cambe), 0);
    Executa(
        QStringLiteral("INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA,"
                       " CODIGO_CLIENTE, NUMERO_CHEQUE, VALOR, DATA, VENCIMENTO) VALUES"
                       " (2, 1, 101, '000777', 200, DATE '2024-04-01', DATE '2024-04-15')"));
    Executa(QStringLiteral("INSERT INTO ORLEX_FIN.MOVIMENTO_CHEQUE_PRE (ID_MOVIMENTO_CHEQUE_PRE,"
                           " SEQUENCIAL_CHEQUE_PRE, DATA, TIPO, CODIGO_MOTIVO_DEVOLUCAO)"
                           " VALUES (1, 2, DATE '2024-04-17', 2, 11)"));
    // The title still counts 0 at this point, so the question asked next is due to the returned
    // cheque alone.
    EXPECT_EQ(ChequesDevolvidosRede(cambe), 1);
    flag = -1;
    script.Answer(IDYES);
    EXPECT_TRUE(ChecaRede(cambe, flag));
    EXPECT_EQ(flag, 1);
    // Without anything overdue no question is asked.
    Executa(QStringLiteral(
        "UPDATE ORLEX_FIN.CHEQUE_PRE SET DATA_BAIXA = SYSDATE WHERE SEQUENCIAL_CHEQUE_PRE = 2"));
    // No answer is queued, as none is needed. The flag goes from 1 to 0, so the check also writes
    // it when it finds nothing.
    EXPECT_TRUE(ChecaRede(cambe, flag));
    EXPECT_EQ(flag, 0);
}

TEST_F(BloqueioCliente, ManualUnblockZeroesTheNetworkLimitsAndLeavesOneRequest)
{
    const ParametrosBloqueio p = LeParametrosBloqueio(1);
    ClienteBloqueio filial = LeClienteBloqueio(101);
    const PreparoDesbloqueioManual preparo = PreparaDesbloqueioManual(p, filial);
    EXPECT_DOUBLE_EQ(preparo.LimiteProposto, 50000); // the head office's limit
    EXPECT_EQ(preparo.Label, u"Aguardando Aprovação (Rede de Lojas)");
    EXPECT_FALSE(preparo.LabelVisivel);
    EXPECT_TRUE(preparo.LimiteEditavel);
    // The validation returns the message to show, and an empty text means the limit is accepted;
    // 0.01 passes because the test is strictly above zero.
    EXPECT_EQ(ValidaLimiteSolicitado(0),
              u"Atenção! O Campo Limite Solicitado deve ser maior que 0 (Zero).");
    EXPECT_TRUE(ValidaLimiteSolicitado(0.01).isEmpty());

    // The block is dated a day back so that the unblock rows written at SYSDATE are later and
    // become the current state.
    Executa(
        QStringLiteral("INSERT INTO ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO,"
                       " CODIGO_CLIENTE, DATA, TIPO, MOTIVO, TIPO_MOTIVO)"
                       " VALUES (50, 101, SYSDATE - 1, 'B', 'INADIMPLENTE', 2)"));
    EscolhaMotivo escolha;
    escolha.CodigoMotivo = 0;
    escolha.Motivo = QStringLiteral("LIBERADO");
    escolha.CodigoSituacao = 1;
    // The call is made for branch 101, but the request is looked up below under head office 100.
    ExecutaDesbloqueioManual(EstadoBloqueioCliente(101), filial, escolha, 45000, 1, 0);
    // Head office and both branches without limit; the other customers keep theirs.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE WHERE LIMITE_CREDITO = 0"))
            .toInt(),
        3);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT LIMITE_CREDITO FROM ORLEX_FIN.CLIENTE"
                                          " WHERE CODIGO_CLIENTE = 102"))
                         .toDouble(),
                     30000);
    // The request's reason is built from the state before the unblock, "Cliente " plus
    // INADIMPLENTE, not from the chosen "LIBERADO". The value is a parameter so that the same
    // query serves both runs.
    const QString pedido = QStringLiteral(
        "SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO WHERE CODIGO_CLIENTE = 100"
        " AND SITUACAO = 'P' AND ORIGEM = 'DM' AND VALOR_SOLICITADO = :V"
        " AND MOTIVO = 'Cliente INADIMPLENTE' AND USUARIO = 'MSILVA'");
    EXPECT_EQ(Valor(pedido, {{QStringLiteral("V"), 45000}}).toInt(), 1);
    // The unblock row of the branch and of the rest of its network.
    EXPECT_EQ(Linhas(QStringLiteral(
                  "TIPO = 'D' AND DATA = SYSDATE AND CODIGO_CLIENTE IN (100, 101, 104)")),
              3);

    // A second manual unblock proposes the pending value, which cannot be changed, and
    // replaces it.
    filial = LeClienteBloqueio(101);
    EXPECT_DOUBLE_EQ(filial.ValorSolicitadoDM, 45000);
    const PreparoDesbloqueioManual segundo = PreparaDesbloqueioManual(p, filial);
    EXPECT_DOUBLE_EQ(segundo.LimiteProposto, 45000);
    EXPECT_TRUE(segundo.LabelVisivel);
    EXPECT_FALSE(segundo.LimiteEditavel);
    // The value differs from the proposed 45000 on purpose: with the same amount, a replaced
    // request would look like an untouched one.
    ExecutaDesbloqueioManual(EstadoBloqueioCliente(101), filial, escolha, 46000, 1, 0);
    // One request of the network's: the fixture's three (104's own pending one, the head
    // office's approved one and its one of another origin) are as they were.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO")).toInt(),
              4);
    EXPECT_EQ(Valor(pedido, {{QStringLiteral("V"), 46000}}).toInt(), 1);
    // The row count alone would miss a changed amount, so the sum of the fixture's requests, keys
    // 1 to 3, is compared as well.
    EXPECT_EQ(Valor(QStringLiteral("SELECT SUM(VALOR_SOLICITADO) FROM ORLEX_FIN.LIMITE_SOLICITACAO"
                                   " WHERE ID_LIMITE_SOLICITACAO <= 3"))
                  .toDouble(),
              112000);
}

TEST_F(BloqueioCliente, AFailedManualUnblockWritesNothing)
{
    // The procedure refuses an unknown customer after the limits were zeroed: all of it goes.
    ClienteBloqueio desconhecido = LeClienteBloqueio(101);
    // Only the code is replaced; the head office data of 101 stays in the record, so the failure
    // comes from the customer code.
    desconhecido.CodigoCliente = 999;
    EscolhaMotivo escolha;
    escolha.CodigoMotivo = 0;
    escolha.Motivo = QStringLiteral("LIBERADO");
    EXPECT_THROW(ExecutaDesbloqueioManual(EstadoBloqueio(), desconhecido, escolha, 1000, 1, 0),
                 EDatabaseError);
    EXPECT_FALSE(FConexao->InTransaction());
    // The fixture has no customer with a zero limit, so a single one left here would mean that
    // part of the work had been kept.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.CLIENTE WHERE LIMITE_CREDITO = 0"))
            .toInt(),
        0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_FIN.LIMITE_SOLICITACAO")).toInt(),
              3); // the fixture's
}

// The pending request that a manual unblock proposes: the head office's when it has one, else
// the customer's own; only a pending ("P") request of the manual unblock ("DM") counts. In the
// fixture branch 104 waits with 12000 while its head office 100 has only an approved request
// and a pending one of another origin.
TEST_F(BloqueioCliente, PendingUnblockRequestIsTheHeadOfficesElseTheCustomersOwn)
{
    struct Caso {
        const char *Nome;
        double Cliente, Pedido;
    };
    // The trace adds the case's name to a failure, which would otherwise show only the two
    // amounts.
    const auto confere = [](const Caso &c) {
        SCOPED_TRACE(c.Nome);
        EXPECT_DOUBLE_EQ(LeClienteBloqueio(c.Cliente).ValorSolicitadoDM, c.Pedido);
    };
    const Caso semMatriz[] = {
        {"a branch whose head office has none reads its own", 104, 12000},
        {"a branch without one, as its head office", 101, 0},
        {"a head office whose requests are approved or of another origin", 100, 0},
        {"a customer without head office or request", 102, 0},
    };
    for (const Caso &c : semMatriz)
        confere(c);
    // The branch's own request fills the proposal and locks the field, just as a request of the
    // head office does.
    const PreparoDesbloqueioManual preparo =
        PreparaDesbloqueioManual(LeParametrosBloqueio(1), LeClienteBloqueio(104));
    EXPECT_DOUBLE_EQ(preparo.LimiteProposto, 12000);
    EXPECT_TRUE(preparo.LabelVisivel);
    EXPECT_FALSE(preparo.LimiteEditavel);

    // Only now does the head office get a pending request of its own, so 104 moves from 12000 to
    // 30000 although its own request is still there.
    Executa(QStringLiteral(
        "INSERT INTO ORLEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA,"
        " VALOR_SOLICITADO, SITUACAO, ORIGEM) VALUES (10, 100, SYSDATE, 30000, 'P', 'DM')"));
    Executa(QStringLiteral(
        "INSERT INTO ORLEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA,"
        " VALOR_SOLICITADO, SITUACAO, ORIGEM) VALUES (11, 102, SYSDATE, 5000, 'P', 'DM')"));
    const Caso comMatriz[] = {
        {"the head office's request comes before the branch's own", 104, 30000},
        {"and is every branch's", 101, 30000},
        {"a head office reads its own", 100, 30000},
        {"a customer without head office reads its own", 102, 5000},
    };
    for (const Caso &c : comMatriz)
        confere(c);
}

TEST_F(BloqueioCliente, PartnerRoleBlockFlipsTheRoleState)
{
    Executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET PERMITE_BLOQUEAR_ENTIDADE = 1"
                           " WHERE USERNAME = 'MSILVA'"));
    const QVector<PapelEntidade> papeis = PapeisEntidade(702);
    // The size is asserted, not just expected, because the next lines index both elements.
    ASSERT_EQ(papeis.size(), 2);
    EXPECT_EQ(papeis[0].Descricao, u"CLIENTE");
    EXPECT_EQ(papeis[1].Descricao, u"FORNECEDOR");
    EXPECT_EQ(AcaoBloqueioEntidade(EstadoBloqueioEntidade(702, 2)), u"Bloquear");
    // The call does not say whether to block or unblock: the direction follows from the role's
    // current state, so the first call writes "B" and the second "D".
    GravaBloqueioEntidade(702, 2, QStringLiteral("PROTESTO"));
    EXPECT_EQ(EstadoBloqueioEntidade(702, 2), u"B");
    EXPECT_EQ(AcaoBloqueioEntidade(EstadoBloqueioEntidade(702, 2)), u"Desbloquear");
    EXPECT_TRUE(EstadoBloqueioEntidade(702, 1).isEmpty()); // the other role is untouched
    GravaBloqueioEntidade(702, 2, QString());
    EXPECT_EQ(EstadoBloqueioEntidade(702, 2), u"D");
    // Each change adds a row to the history instead of updating the last one, hence two rows after
    // a block and an unblock.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.HISTORICO_BLOQUEIO_ENTIDADE"
                                   " WHERE USUARIO = 'MSILVA'"))
                  .toInt(),
              2);
    EXPECT_FALSE(FConexao->InTransaction());
}

TEST_F(BloqueioCliente, FollowUpDeskRowsCarryTheirFixedValues)
{
    // The trailing blank is what lets the counts at the end tell a trimmed user name from an
    // untrimmed one.
    Usuario(QStringLiteral("MSILVA "));
    GravaBloqueioAcompanhamento(103, AcaoAcompanhamento::Negativar);
    GravaBloqueioAcompanhamento(103, AcaoAcompanhamento::Bloquear);
    GravaBloqueioAcompanhamento(103, AcaoAcompanhamento::Desbloquear);
    auto q = FConexao->Prepare(
        QStringLiteral("SELECT ID_HISTORICO_BLOQUEIO, MOTIVO, TIPO, TIPO_MOTIVO, USUARIO, DATA"
                       "  FROM ORLEX_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = 103 AND "
                       "ID_HISTORICO_BLOQUEIO > 5"
                       " ORDER BY ID_HISTORICO_BLOQUEIO"));
    q->Reset();
    // Each row lists the reason text, the type and the reason code. The code is a string too,
    // because it is compared through ValueText.
    const char *esperado[][3] = {
        {"Negativado", "B", "7"}, {"INADIMPLENTE", "B", "2"}, {"LIBERADO", "D", "0"}};
    // The query skips keys up to 5, so the three calls must have taken 6, 7 and 8 in the order
    // they were made.
    int chave = 6;
    for (const auto &linha : esperado) {
        // Asserted so that no column is read when the row is missing.
        ASSERT_TRUE(q->Step());
        EXPECT_EQ(q->ValueInt64(0), chave++);
        EXPECT_EQ(q->ValueText(1), QLatin1String(linha[0]));
        EXPECT_EQ(q->ValueText(2), QLatin1String(linha[1]));
        EXPECT_EQ(q->ValueText(3), QLatin1String(linha[2]));
        EXPECT_DOUBLE_EQ(q->ValueDouble(5), EncodeDateTime(2024, 5, 10, 10, 0, 0, 0));
    }
    q->Reset();
    // The session user as the database gives it for the negativation; the other two trim it.
    EXPECT_EQ(Linhas(QStringLiteral("CODIGO_CLIENTE = 103 AND USUARIO = 'MSILVA '")), 1);
    EXPECT_EQ(Linhas(QStringLiteral("CODIGO_CLIENTE = 103 AND USUARIO = 'MSILVA'")), 2);
    // The three rows share one date, so the greatest key decides: key 8 is the "D" of the last
    // call, and the customer can be blocked again.
    EXPECT_EQ(CaptionBloqueio(EstadoBloqueioCliente(103)), u"&Bloquear");
}
