// The print engine's generation of a batch of boletos and the boleto store
// (TF_eDocImpressaoBoleto, U_EdocImpressaoBoleto.h).
#include "banking/engine/U_EdocImpressaoBoleto.h"

#include "banking/engine/U_MensagemNossoNumero.h"
#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "platform/db/DBGuards.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <memory>

using orlex::frame::NovaConsulta;

namespace {

// Looks the connection up by name on each call and throws when it is absent, so a caller can use
// the returned pointer without a null test. GravaBoletoGerado opens its savepoint on this
// connection.
TDatabase *Banco()
{
    TDatabase *banco = TDatabase::Find(QStringLiteral("Data_Base"));
    if (!banco)
        throw EDatabaseError(QStringLiteral("Banco de dados \"Data_Base\" não encontrado"), 0);
    return banco;
}

// Reopens a query for new parameter values. The close comes first because an open dataset would go
// on showing the rows of the earlier values, and GerarBoleto reuses the same query objects for
// title after title. Each name given must be a parameter in that query's SQL.
void Abre(TQuery *AConsulta, std::initializer_list<std::pair<const char *, QVariant>> AParametros)
{
    AConsulta->Close();
    for (const auto &[nome, valor] : AParametros)
        AConsulta->ParamByName(QLatin1String(nome))->SetValue(valor);
    AConsulta->Open();
}

// A stored file's name reduced to a safe base name in the user's private folder; empty when
// nothing usable is left.
QString NomeSeguro(const QString &ANome)
{
    // fileName() drops a directory part before the name is cleaned, so a stored "pasta/Tit12.pdf"
    // is reduced to "Tit12.pdf" and cannot point to another folder.
    QString nome = NomeArquivoValido(QFileInfo(ANome.trimmed()).fileName());
    // Codes below 32, such as a tab or a line break, become hyphens instead of being dropped.
    for (QChar &c : nome)
        if (c.unicode() < 32)
            c = u'-';
    // "." and ".." would name a folder once joined to the temporary path, so they count as no
    // name. The empty result makes carregarBoleto build a name of its own.
    if (nome.isEmpty() || nome == u"." || nome == u"..")
        return QString();
    return nome;
}

} // namespace

// ---- Generation ------------------------------------------------------------------------------

bool TF_eDocImpressaoBoleto::GerarBoleto(const QString &Origem, const QString &Operacao,
                                         int OpcaoValor, TDateTime DataBase,
                                         const QString &Justificativa, bool regerar, bool Enviar,
                                         bool SomenteLinhaDigitavel, bool SomenteGerado)
{
    // 1. The batch's lists and flags.
    bool resultado = true;
    // Collects the file paths for the merged print in the order the titles are read, so the
    // query's ORDER BY also decides the order in which the files reach the merge.
    QStringList impressao;
    TStringList mensagem;
    bool imprimirFinal = false;
    VDivergenciaHomologacao = false;
    const bool automatico = Origem == u"A";
    // With no handler set this answers true, so a host that doesn't handle e-mail neither fails
    // the batch nor suppresses the print. ACaminho is empty for a reused boleto and for the
    // automatic origin; only a new boleto of another origin passes its file.
    auto notifica = [this](double ATitulo, const QString &ACaminho, bool AEnviar) {
        return GerarNotificacaoEnvioBoleto
                   ? GerarNotificacaoEnvioBoleto(*this, ATitulo, ACaminho, AEnviar)
                   : true;
    };

    // 2. The title query.
    TQuery *q = Q_Impressao_Boleto_Laser;
    // The text is set afresh from sql_boleto_laser on every run because an ORDER BY is appended
    // below. Without the reset, a second run would append a second ORDER BY to the first.
    q->Close();
    q->SQL()->SetText(sql_boleto_laser);
    // Both criteria blocks are switched off and then exactly one is switched on, so the selection
    // doesn't depend on how the base text leaves them.
    AtivaBlocosSQL(q, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    if (automatico) {
        AtivaBlocosSQL(q, {QStringLiteral("CRITERIO-01")}, true);
        // The automatic batch keeps the titles of one invoice together and orders them by title
        // within it; the other origins sort by title alone.
        q->SQL()->Add(QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber "));
    } else {
        AtivaBlocosSQL(q, {QStringLiteral("CRITERIO-00")}, true);
        q->SQL()->Add(QStringLiteral(" ORDER BY t.sequencial_titulo_receber "));
    }
    // Parameters are bound only once the text is complete, since they belong to the SQL text and
    // the steps above still change it.
    q->ParamByName(QStringLiteral("DATA_BASE"))->SetAsDateTime(DataBase);
    q->ParamByName(QStringLiteral("OPCAO_VALOR"))->SetAsInteger(OpcaoValor);
    q->Open();

    // 3 and 4. An empty set; the first title's bank and account.
    if (q->IsEmpty())
        Para(QStringLiteral("Não há boletos a serem impressos!"));
    // Reads the first row, where the cursor stands after Open. A title with an authorisation code
    // skips both the bank and the account check. The code after each Para relies on it not
    // returning.
    if (q->FieldByName(QStringLiteral("SUPPLIER_CODIGO_AUTORIZACAO"))
            ->AsString()
            .trimmed()
            .isEmpty()) {
        if (q->FieldByName(QStringLiteral("CODIGO_BANCO"))->IsNull())
            Para(QStringLiteral("O título referente a nota ") +
                 q->FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString() +
                 QStringLiteral(" não esta relacionado a nenhum banco!"));
        if (q->FieldByName(QStringLiteral("CONTA_CORRENTE_DEFAULT"))->IsNull())
            Para(QStringLiteral("Não existe Conta Corrente cadastrada no título e nenhuma conta "
                                "default neste banco!"));
    }
    // 5. The merge is the platform's own (linked in): there are no components to register.

    // 6. The company's settings, for the whole batch.
    const QVariant empresa = q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    // These three sets are opened once, keyed by the company of the first row, and stay open while
    // the loop runs.
    Abre(Q_ParametrosFinanceiro, {{"CODIGO_EMPRESA", empresa}});
    Abre(Q_Parametros, {{"codigo_empresa", empresa}});
    Abre(Q_DadosCedente, {{"EMPRESA", empresa}});

    // 7. The titles.
    for (q->First(); !q->Eof(); q->Next()) {
        // S and F read whatever row the cursor is on at the moment of the call, so their results
        // change with q->Next() and must not be expected to keep an earlier title's value.
        auto S = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsString(); };
        auto F = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsFloat(); };
        const double titulo = F("SEQUENCIAL_TITULO_RECEBER");

        // 1. The invoice's authorisation.
        if (S("SITUACAO_APROVACAO") != u"A" && !SomenteLinhaDigitavel)
            Para(QStringLiteral("Atenção! Não é permitido gerar Boleto de Títulos a Receber "
                                "originados de Notas de Saída não autorizada!"));

        // 2. Send and print decisions.
        bool enviar = Enviar;
        bool adiciona = true;
        // A customer marked to receive no boleto at invoicing is neither mailed nor printed in the
        // automatic batch, but the title still goes through the steps below, so its boleto is
        // built and stored.
        if (automatico && Enviar && F("NAO_EMITE_BOLETO_FATURAMENTO") == 1) {
            enviar = false;
            adiciona = false;
        } else if (EnviaBoletoApenasSeNaoExistir == 1) {
            // Has to be asked before step 12 stores this title's boleto; afterwards the answer
            // would count the boleto just made.
            adiciona = !BoletoJaGerado(titulo);
            imprimirFinal = adiciona;
        } else {
            imprimirFinal = true;
        }

        // 3 and 4.
        V_DadosAgenciaBoleto.clear();
        V_PostoAgencia.clear();
        V_ObservacaoBoleto.clear();
        const bool autorizado = !S("SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty();
        // An authorised title ignores regerar: its stored boleto is looked for first, and a new
        // one can be built only when none is loaded and SomenteGerado is false.
        const bool reconstroi = regerar && !autorizado;

        // 5. Reuse of the stored boleto.
        QString caminho;
        if (!reconstroi) {
            // The path is empty both when nothing is stored and when the stored file can't be
            // loaded, so either case leads on to step 6.
            caminho = carregarBoleto(titulo);
            if (!caminho.isEmpty()) {
                // Only operation "N" tells the host about a reused boleto. Any other operation
                // just loads the file for the print.
                if (Operacao == u"N") {
                    if (!notifica(titulo, QString(), enviar)) {
                        imprimirFinal = false;
                        resultado = false;
                    } else {
                        resultado = true;
                    }
                } else {
                    resultado = true;
                }
            }
        }

        // 6. Build a new one.
        if (reconstroi || (caminho.isEmpty() && !SomenteGerado)) {
            // 7. The title's identity, its nosso número and its governing bank and account.
            Seq_Titulo = titulo;
            Codigo_Banco = F("CODIGO_BANCO");
            // A null column is kept as a null QVariant, not as an empty string, because the
            // isNull() test below chooses the governing bank by it.
            Banco_Correspondente = q->FieldByName(QStringLiteral("BANCO_CORRESPONDENTE"))->IsNull()
                                       ? QVariant()
                                       : QVariant(S("BANCO_CORRESPONDENTE"));
            conta_correspondente =
                q->FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))->Value();
            // Opened before the number is generated and the boleto is filled, so that the agency
            // set belongs to this title's accounts and not to those of the previous one.
            Abre(Q_AgenciaBoleto,
                 {{"SEQUENCIAL_CONTA_CORRENTE",
                   q->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value()},
                  {"SEQ_CONTA_CORRESPONDENTE", conta_correspondente}});
            // Takes no arguments, so whatever it needs of the title must already be in the members
            // and the open queries. Moving it above those assignments would let it work with the
            // previous title's data.
            NumeroBoletoTitulo = GerarNossoNumero();
            // A correspondent bank, when there is one, takes over both the bank and the account.
            // With title bank 1 and correspondent 2, banco_NN becomes 2 and the account is the
            // correspondent's; without a correspondent they are 1 and the default account.
            if (!Banco_Correspondente.isNull()) {
                banco_NN = F("BANCO_CORRESPONDENTE");
                sequencial_conta = F("SEQ_CONTA_CORRESPONDENTE");
            } else {
                banco_NN = Codigo_Banco;
                sequencial_conta = F("SEQ_CONTA_CORRENTE_DEFAULT");
            }
            // Depends on the choice just made, since sequencial_conta is part of its key. The
            // result may be empty, and the steps below test for that before reading a field.
            Abre(Q_ParametrosCobranca,
                 {{"CODIGO_EMPRESA", q->FieldByName(QStringLiteral("EMPRESA_LOCAL"))->Value()},
                  {"SEQUENCIAL_CONTA", sequencial_conta},
                  {"ID_ESPECIE_COBRANCA",
                   q->FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->Value()}});
            // A finished range has been told to the user; a number drawn past its end would be
            // refused by the bank, so the batch ends here (the drawn number stays drawn).
            bool foraDaFaixa = false;
            VerificaFaixaNossoNumero(banco_NN, sequencial_conta, &foraDaFaixa);
            if (foraDaFaixa)
                Abort();
            // With no parameter row the print type is 0, which also avoids reading a field of an
            // empty set.
            blBoleto->SetTipoImpressaoBoleto(
                Q_ParametrosCobranca->IsEmpty()
                    ? 0
                    : Q_ParametrosCobranca->FieldByName(QStringLiteral("IMPRIME_BOLETO"))
                          ->AsInteger());

            // 8. The account prints through the boleto component: that title, then the end.
            if (F("UTILIZA_COBREBEMX") == 1) {
                // For bank 104 the component gets the number without its first character:
                // "14000123" becomes "4000123". The code is held as a double, hence the rounding
                // before the comparison.
                if (std::lround(Codigo_Banco) == 104)
                    NumeroBoletoTitulo.remove(0, 1);
                ImprimeBoletoActiveX();
                // Passes true because the merged print comes after the loop: ending here leaves
                // even the titles already handled unprinted, so they must be listed too.
                TerminaNoComponente(true);
            }

            // 9. The title onto the boleto.
            const int tipoImpressao = blBoleto->TipoImpressaoBoleto();
            const TDadosBoletoArmazenado dados = PreencheBoleto(OpcaoValor);
            blBoleto->SetTipoImpressaoBoleto(tipoImpressao);

            // 10. Homologation (recorded; the boleto is built in any case).
            VDivergenciaHomologacao = false;
            // Runs only for a print started from the receivable title screen and only when the
            // host has set a check. The flag is cleared just before, so one title's divergence
            // doesn't pass to the next.
            if (ImpressaoBoletoPelaTelaTituloReceber && VerificaHomologacaoBoleto)
                VDivergenciaHomologacao = VerificaHomologacaoBoleto(*this);

            // 11. PIX.
            TPixBoleto pix;
            bool semPix = false;
            if (!Q_ParametrosCobranca->IsEmpty() &&
                Q_ParametrosCobranca->FieldByName(QStringLiteral("QR_CODE_GERAR"))->AsInteger() ==
                    1) {
                // The emission data must be in blBoleto before the location is requested on the
                // next line.
                PreencheEmissaoPix();
                TQrCodePIX *qr = blBoleto->GerarLocationPix();
                // The copy-and-paste code and the location id are both required. If the code came
                // back but the id is blank, the title is still skipped, since its boleto would
                // lack usable PIX data.
                if (qr->QrCode().trimmed().isEmpty() || qr->idLocation().trimmed().isEmpty()) {
                    semPix = true;
                } else {
                    pix.CopiaCola = qr->QrCode();
                    pix.IdLocation = qr->idLocation();
                    pix.Location = qr->Location();
                    pix.IdTX = qr->IdTX();
                    pix.ChavePIX = blBoleto->EmissaoQrCode()->ChavePIX();
                }
            } else {
                // blBoleto is shared by the titles of the batch, so QR generation is switched off
                // explicitly; otherwise the setting of an earlier PIX title could remain.
                blBoleto->EmissaoQrCode()->SetGerar(0);
            }
            if (semPix) {
                // Not rendered, stored, mailed or printed; the batch goes on.
                continue;
            }

            try {
                // 12. Render and store.
                caminho = blBoleto->GerarPDF(QStringLiteral("X"), Origem, &mensagem);
                QStringList linhasMensagem;
                for (int i = 0; i < mensagem.Count(); ++i)
                    linhasMensagem.append(mensagem.Strings(i));
                // Storing comes before the e-mail: if it throws, no notice goes out for a boleto
                // that was not recorded. It also reads the PDF back from caminho, so the file must
                // still be there.
                GravaBoletoGerado(caminho, Origem, titulo, F("VALOR"), Justificativa, dados,
                                  linhasMensagem, pix);
                resultado = true;
                // 13. The e-mail.
                if (automatico) {
                    // No path is passed here, only the title. A failed notice turns off the merged
                    // print and the result.
                    if (!notifica(titulo, QString(), enviar)) {
                        imprimirFinal = false;
                        resultado = false;
                    }
                } else {
                    // The answer is ignored on this route: a boleto that was stored but not mailed
                    // still counts as generated and can be printed.
                    notifica(titulo, caminho, enviar);
                    resultado = true;
                }
            } catch (...) {
                resultado = false;
                throw;
            }
        } else if (SomenteGerado && caminho.isEmpty()) {
            adiciona = false;
        }

        // 14. The printed batch.
        if (adiciona && !caminho.isEmpty())
            impressao.append(caminho);
    }

    // 8. The merged print.
    if (imprimirFinal && Faturamento == 0)
        resultado = ImprimeBoletosGerados(impressao);
    return resultado;
}

// Runs the automatic batch for today with value option 0 and without rebuilding, so stored boletos
// are reused. opVisualizar becomes "I", which loads a stored boleto without notifying the host;
// any other operation becomes "N", which does notify.
bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar,
                                                    bool SomenteLinhaDigitavel, bool SomenteGerado)
{
    // Without a host's document monitor (none is attached in this module) the origin is "A".
    return GerarBoleto(QStringLiteral("A"),
                       Operacao == opVisualizar ? QStringLiteral("I") : QStringLiteral("N"), 0,
                       Date(), QString(), false, Enviar, SomenteLinhaDigitavel, SomenteGerado);
}

// ---- Store -----------------------------------------------------------------------------------

bool TF_eDocImpressaoBoleto::GravaBoletoGerado(const QString &Caminho, const QString &Origem,
                                               double SequencialTitulo, double Valor,
                                               const QString &Justificativa,
                                               const TDadosBoletoArmazenado &Dados,
                                               const QStringList &Mensagem, const TPixBoleto &Pix)
{
    // The whole file is read into memory before the savepoint is opened, so an unreadable file
    // throws with the database untouched.
    QFile arquivo(Caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo do boleto %1").arg(Caminho));
    const QByteArray pdf = arquivo.readAll();
    arquivo.close();
    const QString nome = QFileInfo(Caminho).fileName();
    // value(i) gives an empty string past the end of the list, so fewer than eight instruction
    // lines are accepted. Each is cut to 70 characters: a line of 80 loses its last 10.
    auto linha = [&Dados](int i) { return Dados.Linhas.value(i).left(70); };

    // One piece of work: the stored boleto and the title's line and PIX columns together.
    TSavepointGuard trabalho(Banco(), QStringLiteral("grava_boleto"));
    // When a Serasa item is set, the boleto is written to that item alone. The title's store and
    // its line and PIX columns are left as they are, and Origem, Valor, Justificativa, Mensagem
    // and Pix are not used.
    if (ID_SERASA_PEFIN_ITEM != 0) {
        auto u = NovaConsulta(
            {QStringLiteral("UPDATE /*PRG# 9070*/ ORLEX_FIN.SERASA_PEFIN_ITEM"),
             QStringLiteral("   SET BOLETO_IMPRESSO = :BOLETO, NOME_ARQUIVO = :NOME,"),
             QStringLiteral("       LINHA_DIGITAVEL = :LINHA, LINHA_INSTRUCAO_1 = :L1,"),
             QStringLiteral("       LINHA_INSTRUCAO_2 = :L2, LINHA_INSTRUCAO_3 = :L3,"),
             QStringLiteral("       LINHA_INSTRUCAO_4 = :L4, LINHA_INSTRUCAO_5 = :L5,"),
             QStringLiteral("       LINHA_INSTRUCAO_6 = :L6, LINHA_INSTRUCAO_7 = :L7,"),
             QStringLiteral("       LINHA_INSTRUCAO_8 = :L8, LOCAL_PAGAMENTO = :LOCAL"),
             QStringLiteral(" WHERE ID_SERASA_PEFIN_ITEM = :ITEM")});
        u->ParamByName(QStringLiteral("BOLETO"))->SetAsBlob(pdf);
        u->ParamByName(QStringLiteral("NOME"))->SetAsString(nome);
        u->ParamByName(QStringLiteral("LINHA"))->SetAsString(Dados.LinhaDigitavel);
        for (int i = 0; i < 8; ++i)
            u->ParamByName(QStringLiteral("L%1").arg(i + 1))->SetAsString(linha(i));
        u->ParamByName(QStringLiteral("LOCAL"))->SetAsString(Dados.LocalPagamento.left(70));
        u->ParamByName(QStringLiteral("ITEM"))->SetAsFloat(ID_SERASA_PEFIN_ITEM);
        u->ExecSQL();
        // This branch returns early and so needs its own Keep, reached only when the update has
        // not thrown.
        trabalho.Keep();
        return true;
    }
    // Each generation adds a row and replaces none, so earlier boletos of the title stay in the
    // store; carregarBoleto picks the newest. The key comes from the sequence, and user and date
    // from the database session.
    auto ins = NovaConsulta(
        {QStringLiteral("INSERT /*PRG# 9070*/ INTO ORLEX_FIN.TITULO_RECEBER_BOLETO"),
         QStringLiteral("  (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO,"),
         QStringLiteral("   BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO,"),
         QStringLiteral("   LINHA_INSTRUCAO_1, LINHA_INSTRUCAO_2, LINHA_INSTRUCAO_3,"),
         QStringLiteral("   LINHA_INSTRUCAO_4, LINHA_INSTRUCAO_5, LINHA_INSTRUCAO_6,"),
         QStringLiteral(
             "   LINHA_INSTRUCAO_7, LINHA_INSTRUCAO_8, MENSAGEM_COMPLETA, JUSTIFICATIVA,"),
         QStringLiteral("   QR_CODE_COPIA_COLA, QR_CODE_ID_LOCATION, QR_CODE_LOCATION,"),
         QStringLiteral("   QR_CODE_ID_TX, QR_CODE_CHAVE_PIX)"),
         QStringLiteral("VALUES (ORLEX_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :TITULO, :NOME,"),
         QStringLiteral("   :BOLETO, USER, SYSDATE, :ORIGEM, :VALOR, :L1, :L2, :L3, :L4, :L5,"),
         QStringLiteral("   :L6, :L7, :L8, :MENSAGEM, :JUSTIFICATIVA, :COPIA_COLA, :ID_LOCATION,"),
         QStringLiteral("   :LOCATION, :ID_TX, :CHAVE_PIX)")});
    ins->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(SequencialTitulo);
    ins->ParamByName(QStringLiteral("NOME"))->SetAsString(nome);
    ins->ParamByName(QStringLiteral("BOLETO"))->SetAsBlob(pdf);
    ins->ParamByName(QStringLiteral("ORIGEM"))->SetAsString(Origem);
    ins->ParamByName(QStringLiteral("VALOR"))->SetAsFloat(Valor);
    for (int i = 0; i < 8; ++i)
        ins->ParamByName(QStringLiteral("L%1").arg(i + 1))->SetAsString(linha(i));
    ins->ParamByName(QStringLiteral("MENSAGEM"))
        ->SetAsString(Mensagem.join(QStringLiteral("\r\n")));
    ins->ParamByName(QStringLiteral("JUSTIFICATIVA"))->SetAsString(Justificativa);
    ins->ParamByName(QStringLiteral("COPIA_COLA"))->SetAsString(Pix.CopiaCola);
    ins->ParamByName(QStringLiteral("ID_LOCATION"))->SetAsString(Pix.IdLocation);
    ins->ParamByName(QStringLiteral("LOCATION"))->SetAsString(Pix.Location);
    ins->ParamByName(QStringLiteral("ID_TX"))->SetAsString(Pix.IdTX);
    ins->ParamByName(QStringLiteral("CHAVE_PIX"))->SetAsString(Pix.ChavePIX);
    ins->ExecSQL();
    // Copies the latest digitable line and PIX data onto the title itself. For a boleto without
    // PIX the fields of Pix are empty, so these columns are overwritten with empty values and no
    // code of an earlier boleto remains.
    auto upd = NovaConsulta(
        {QStringLiteral("UPDATE /*PRG# 9070*/ ORLEX_FIN.TITULO_RECEBER"),
         QStringLiteral(
             "   SET LINHA_DIGITAVEL_BOLETO = :LINHA, QR_CODE_COPIA_COLA = :COPIA_COLA,"),
         QStringLiteral("       QR_CODE_ID_LOCATION = :ID_LOCATION, QR_CODE_LOCATION = :LOCATION,"),
         QStringLiteral("       QR_CODE_ID_TX = :ID_TX, QR_CODE_CHAVE_PIX = :CHAVE_PIX"),
         QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO")});
    upd->ParamByName(QStringLiteral("LINHA"))->SetAsString(Dados.LinhaDigitavel);
    upd->ParamByName(QStringLiteral("COPIA_COLA"))->SetAsString(Pix.CopiaCola);
    upd->ParamByName(QStringLiteral("ID_LOCATION"))->SetAsString(Pix.IdLocation);
    upd->ParamByName(QStringLiteral("LOCATION"))->SetAsString(Pix.Location);
    upd->ParamByName(QStringLiteral("ID_TX"))->SetAsString(Pix.IdTX);
    upd->ParamByName(QStringLiteral("CHAVE_PIX"))->SetAsString(Pix.ChavePIX);
    upd->ParamByName(QStringLiteral("TITULO"))->SetAsFloat(SequencialTitulo);
    upd->ExecSQL();
    // Reached only when both the insert and the update have run. An exception in either leaves the
    // guard without Keep, so the stored boleto and the title's columns are not kept one without
    // the other.
    trabalho.Keep();
    return true;
}

// Writes the newest stored PDF of a title to the temporary folder and returns its path. The result
// is empty when there is no row, when the file can't be written or when anything throws, so
// callers need only test for an empty path.
QString TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo)
{
    try {
        // Only the first row is read, so the order matters: newest date first, and the id settles
        // a tie. Of two rows created in the same second with ids 10 and 11, 11 is used.
        auto q = NovaConsulta(
            {QStringLiteral("SELECT /*PRG# 9070*/ BOLETO_IMPRESSO, NOME_ARQUIVO"),
             QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER_BOLETO"),
             QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
             QStringLiteral(" ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC")});
        q->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetValue(SequencialTitulo);
        q->Open();
        if (q->IsEmpty())
            return QString();
        QString nome = NomeSeguro(q->FieldByName(QStringLiteral("NOME_ARQUIVO"))->AsString());
        if (nome.isEmpty()) {
            // In this format "mm" is the month and "nn" the minutes. The time stamp keeps names
            // made at different seconds apart.
            QString momento = FormatDateTime(QStringLiteral("ddmmyyyyhhnnss"), Now());
            // The number is rounded to an integer first because QString::number on a double gives
            // six significant digits: 12345678 would come out as 1.23457e+07 in the file name.
            nome = QStringLiteral("Tit") + QString::number(qint64(std::llround(SequencialTitulo))) +
                   momento + QStringLiteral(".pdf");
        }
        const QString caminho = PegaDiretorioTemp() + nome;
        QFile arquivo(caminho);
        // Truncate empties an existing file of the same name, so a shorter PDF doesn't keep the
        // tail of a longer one.
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        const QByteArray pdf = q->FieldByName(QStringLiteral("BOLETO_IMPRESSO"))->AsBytes();
        // QFile buffers its writes, so a full disk may show only at the flush; both are checked.
        // On failure the partial file is removed, and the caller never gets the path of a
        // truncated PDF.
        if (arquivo.write(pdf) != pdf.size() || !arquivo.flush()) {
            arquivo.close();
            QFile::remove(caminho);
            return QString();
        }
        return caminho;
    } catch (...) {
        return QString();
    }
}

// True means that a stored boleto was found and handed to the viewer or the printer, not that a
// page came out. False means that carregarBoleto returned no path.
bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar)
{
    const QString caminho = carregarBoleto(SequencialTitulo);
    if (caminho.isEmpty())
        return false;
    if (Visualizar)
        AbreArquivo(caminho);
    else
        ImprimeArquivo(caminho);
    return true;
}

bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const QStringList &Boletos)
{
    try {
        auto q = NovaConsulta({QStringLiteral("SELECT /*PRG# 9070*/ MODO_EMISSAO_DOCUMENTO_EDOC"),
                               QStringLiteral("  FROM ORLEX_RH.FUNCIONARIO"),
                               QStringLiteral(" WHERE TRIM(USERNAME) = TRIM(USER)")});
        q->Open();
        // A user without an employee row gets no viewing preference, and Imprimir alone then
        // decides below.
        const bool visualiza =
            !q->IsEmpty() &&
            q->FieldByName(QStringLiteral("MODO_EMISSAO_DOCUMENTO_EDOC"))->AsString() == u"V";
        // An empty list is not sent to the merge; it gives the same empty path as a merge without
        // a result, so both are answered in one place.
        const QString juntado =
            Boletos.isEmpty() ? QString() : JuntaArquivosPDF(Boletos, QStringLiteral("Merge.pdf"));
        if (juntado.isEmpty()) {
            // The title screen gets a silent false. Elsewhere the user is told that there is
            // nothing to print, and this counts as success.
            if (ImpressaoBoletoPelaTelaTituloReceber)
                return false;
            MessageDlg(QStringLiteral("Nenhum Boleto a Ser Impresso!"), mtInformation, {mbOK}, 0);
            return true;
        }
        // Viewing wins if either source asks for it: the file goes to the printer only when the
        // user's mode is not "V" and Imprimir is not 0.
        if (visualiza || Imprimir == 0)
            AbreArquivo(juntado);
        else
            ImprimeArquivo(juntado);
        return true;
    } catch (...) {
        // A failed print becomes false instead of an exception. GerarBoleto returns it as the
        // batch's result, although the boletos are already stored by then.
        return false;
    }
}
