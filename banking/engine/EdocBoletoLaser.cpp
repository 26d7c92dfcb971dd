// The print engine's laser print (the boleto library's page printed or previewed for the titles
// of the invoices under key 9; no PDF, store or e-mail) and the route of the accounts that print
// through the boleto component (TF_eDocImpressaoBoleto, U_EdocImpressaoBoleto.h).
#include "banking/engine/U_EdocImpressaoBoleto.h"

#include "banking/engine/U_MensagemNossoNumero.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace {

// Closes before binding and opening, so that the rows belong to the new values; the loop below
// calls this for the same queries on every title.
void AbreLaser(TQuery *AConsulta,
               std::initializer_list<std::pair<const char *, QVariant>> AParametros)
{
    AConsulta->Close();
    for (const auto &[nome, valor] : AParametros)
        AConsulta->ParamByName(QLatin1String(nome))->SetValue(valor);
    AConsulta->Open();
}

} // namespace

// Each title is printed or previewed as soon as it is reached, so a stop in the middle of the run
// leaves the earlier pages already out. This is why the call to TerminaNoComponente here differs
// from the one in GerarBoleto.
void TF_eDocImpressaoBoleto::B_ImpressaoLaserClick(TObject *)
{
    // 1 and 2. The titles of the invoices under key 9, by invoice number.
    TQuery *q = Q_Impressao_Boleto_Laser;
    q->Close();
    // GerarBoleto uses this same query object and appends its own ORDER BY, so the text must be
    // replaced before the blocks are chosen and this order is added.
    q->SQL()->SetText(sql_boleto_laser);
    AtivaBlocosSQL(q, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    AtivaBlocosSQL(q, {QStringLiteral("CRITERIO-01")}, true);
    q->SQL()->Add(QStringLiteral(" ORDER BY t.nota_saida "));
    q->ParamByName(QStringLiteral("DATA_BASE"))->SetAsDateTime(PegaDataServidor());
    q->ParamByName(QStringLiteral("OPCAO_VALOR"))->SetAsInteger(0);
    q->Open();

    // 3. The first row's checks.
    if (q->IsEmpty())
        Para(QStringLiteral("Não há boletos a serem impressos!"));
    // Both checks read the first row only, before the loop moves the cursor. The lines after each
    // Para count on it not returning.
    if (q->FieldByName(QStringLiteral("CODIGO_BANCO"))->IsNull())
        Para(QStringLiteral("O título referente a nota ") +
             q->FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString() +
             QStringLiteral(" não esta relacionado a nenhum banco!"));
    if (q->FieldByName(QStringLiteral("CONTA_CORRENTE_DEFAULT"))->IsNull())
        Para(QStringLiteral(
            "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
    // 4. The merge is the platform's own: there are no components to register.

    // 5. The company's settings for the run.
    AbreLaser(Q_ParametrosFinanceiro,
              {{"CODIGO_EMPRESA", q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
    AbreLaser(Q_Parametros,
              {{"codigo_empresa", q->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()}});
    AbreLaser(Q_DadosCedente,
              {{"EMPRESA", q->FieldByName(QStringLiteral("EMPRESA_LOCAL"))->Value()}});

    // 6. Every title.
    for (q->First(); !q->Eof(); q->Next()) {
        auto F = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsFloat(); };
        auto V = [q](const char *c) { return q->FieldByName(QLatin1String(c))->Value(); };
        Seq_Titulo = F("SEQUENCIAL_TITULO_RECEBER");
        Codigo_Banco = F("CODIGO_BANCO");
        // Null is kept as a null QVariant so that the isNull() test below can tell a title without
        // a correspondent from one that has it.
        Banco_Correspondente =
            q->FieldByName(QStringLiteral("BANCO_CORRESPONDENTE"))->IsNull()
                ? QVariant()
                : QVariant(q->FieldByName(QStringLiteral("BANCO_CORRESPONDENTE"))->AsString());
        conta_correspondente = V("SEQ_CONTA_CORRESPONDENTE");
        AbreLaser(Q_AgenciaBoleto, {{"SEQUENCIAL_CONTA_CORRENTE", F("SEQ_CONTA_CORRENTE_DEFAULT")},
                                    {"SEQ_CONTA_CORRESPONDENTE", F("SEQ_CONTA_CORRESPONDENTE")}});
        // Called after the title's members are set and its agency is open, because it receives
        // nothing as an argument.
        NumeroBoletoTitulo = GerarNossoNumero();
        // The correspondent's bank and account, when present, replace the title's own for both the
        // range check and the charging parameters opened next.
        if (!Banco_Correspondente.isNull()) {
            banco_NN = F("BANCO_CORRESPONDENTE");
            sequencial_conta = F("SEQ_CONTA_CORRESPONDENTE");
        } else {
            banco_NN = Codigo_Banco;
            sequencial_conta = F("SEQ_CONTA_CORRENTE_DEFAULT");
        }
        AbreLaser(Q_ParametrosCobranca, {{"CODIGO_EMPRESA", V("EMPRESA_LOCAL")},
                                         {"SEQUENCIAL_CONTA", sequencial_conta},
                                         {"ID_ESPECIE_COBRANCA", V("ID_ESPECIE_COBRANCA")}});
        // A number drawn past the range's end, told to the user, ends the run: the bank would
        // refuse the boleto.
        bool foraDaFaixa = false;
        VerificaFaixaNossoNumero(banco_NN, sequencial_conta, &foraDaFaixa);
        if (foraDaFaixa)
            Abort();
        if (F("UTILIZA_COBREBEMX") == 1) {
            // For bank 104 the component takes the number without its first character, so
            // "14000123" is passed as "4000123".
            if (std::lround(Codigo_Banco) == 104)
                NumeroBoletoTitulo.remove(0, 1);
            ImprimeBoletoActiveX();
            // Passes false because the titles before this one have already been printed or
            // previewed; only those after it remain to be reported.
            TerminaNoComponente(false);
        }
        PreencheBoleto(0, true);
        // Set after PreencheBoleto so that the value of the charging parameters is the one in
        // force when the page is produced. With no parameter row it is 0.
        blBoleto->SetTipoImpressaoBoleto(
            Q_ParametrosCobranca->IsEmpty()
                ? 0
                : Q_ParametrosCobranca->FieldByName(QStringLiteral("IMPRIME_BOLETO"))->AsInteger());
        // blBoleto serves every title of the run, so without a parameter row the QR code is
        // switched off explicitly and not left as the previous title had it.
        if (!Q_ParametrosCobranca->IsEmpty())
            PreencheEmissaoPix();
        else
            blBoleto->EmissaoQrCode()->SetGerar(0);
        if (Imprimir != 0)
            blBoleto->Imprimir();
        else
            blBoleto->Visualizar();
    }
}

// ---- The boleto component's route --------------------------------------------------------------

void TF_eDocImpressaoBoleto::ImprimeBoletoActiveX()
{
    // The component of the title's account: its beneficiary, account and wallet as the title
    // query and the account's agency give them.
    PreencheBoleto(0, true);
    // The component is built from blBoleto, so the filling above must come first. Assigning the
    // pointer frees the component of an earlier call, and PreencheBoletoActiveX dereferences it,
    // so it can only follow this line.
    CobreBemX = std::make_unique<TCobreBemX>(*blBoleto);
    PreencheBoletoActiveX();
    CobreBemX->ImprimeBoletosSemPreview();
}

// Ends the run after a component print, silently through Abort when no title is left out, or else
// through Para with the list of those not printed. It moves the title query's cursor to the end,
// so the caller must not go on with its loop.
void TF_eDocImpressaoBoleto::TerminaNoComponente(bool ATodosOsOutros)
{
    TQuery *q = Q_Impressao_Boleto_Laser;
    // The title's number and record position are read before the scan moves the cursor; afterwards
    // they would belong to another row.
    const QString impresso = q->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
    const int atual = q->RecNo();
    QStringList faltam;
    // With five titles and the third one current, true starts at the first row and lists 1, 2, 4
    // and 5; false starts at the next row and lists 4 and 5. The position test leaves out the
    // title just printed.
    for (ATodosOsOutros ? q->First() : q->Next(); !q->Eof(); q->Next())
        if (q->RecNo() != atual)
            faltam.append(q->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString());
    if (faltam.isEmpty())
        Abort();
    Para(QStringLiteral("O título ") + impresso +
         QStringLiteral(" foi impresso pelo componente de boletos da conta e a impressão terminou"
                        " nele. Títulos não impressos: ") +
         faltam.join(QStringLiteral(", ")) + QStringLiteral("."));
}

// Fills the component's single document from the current title row. CobreBemX must exist, and the
// title, bank, correspondent and number members must belong to that row. It throws nothing away on
// return: ImprimeBoletoActiveX prints what is set here.
void TF_eDocImpressaoBoleto::PreencheBoletoActiveX()
{
    TQuery *q = Q_Impressao_Boleto_Laser;
    auto S = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsString(); };
    auto F = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsFloat(); };
    const QString dia = QStringLiteral("dd/mm/yyyy");
    TCobreBemX &c = *CobreBemX;

    // Leaves only this title's document in the collection, so the print that follows doesn't
    // repeat an earlier one.
    c.DocumentosCobranca.Clear();
    // A bank with its own receipt template gets the custom layout with that HTML; an empty
    // template means the standard layout.
    const QString modelo = HtmlReciboBanco(Codigo_Banco);
    if (!modelo.isEmpty()) {
        c.PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto =
            QStringLiteral("PadraoReciboPersonalizado");
        c.PadroesBoleto.PadroesBoletoImpresso.HTMLReciboPersonalizado = modelo;
    } else {
        c.PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto = QStringLiteral("CarnetReciboTopo");
    }
    // A reference to the document inside the collection, so filling d fills what is printed.
    TDocumentoCobranca &d = *c.DocumentosCobranca.Add();
    d.NumeroDocumento = NomeArquivoValido(S("NUMERO_DOCUMENTO"));
    d.NomeSacado = S("NOME_CLIENTE");
    // The same column holds either registration number. Only type "F" goes to the CPF; every other
    // value, a blank one included, goes to the CNPJ.
    if (S("TIPO_INSCRICAO") != u"F")
        d.CNPJSacado = S("CNPJ_CLIENTE");
    else
        d.CPFSacado = S("CNPJ_CLIENTE");
    d.EnderecoSacado = S("ENDERECO");
    d.BairroSacado = S("BAIRRO");
    d.CidadeSacado = S("CIDADE");
    d.EstadoSacado = S("UF");
    d.CepSacado = S("CEP");
    d.DataDocumento = FormatDateTime(dia, Date());
    // A null due date leaves the field unset; formatting it would print the calendar's zero date
    // as if it were real.
    if (!q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->IsNull())
        d.DataVencimento =
            FormatDateTime(dia, q->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime());
    d.DataProcessamento = FormatDateTime(dia, Date());
    d.ValorDocumento = F("VALOR");
    // Under METODO_C the daily interest is a percentage, and it stays on the boleto.
    if (Calculo_Mora == u"METODO_C")
        d.PercentualJurosDiaAtraso = F("MORA_DIARIA");
    else
        d.ValorJurosDiaAtraso = F("MORA_DIARIA");
    // The MULTA column changes meaning with the method: a 2 is two percent under METODO_A and an
    // amount of 2.00 under any other.
    if (Calculo_Multa == u"METODO_A")
        d.PercentualMultaAtraso = F("MULTA");
    else
        d.valorMultaAtraso = F("MULTA");
    d.ValorOutrosAcrescimos = 0;
    d.PadroesBoleto.Demonstrativo.clear();

    // The cashier instructions: the observation with its placeholders.
    const QString correspondente =
        Banco_Correspondente.isNull() ? QString() : Banco_Correspondente.toString();
    Q_Observacao_Banco->Close();
    // The correspondent bank, when there is one, decides which bank's observation is read, while
    // the account parameter stays the title's default account.
    Q_Observacao_Banco->ParamByName(QStringLiteral("BANCO"))
        ->SetValue(correspondente.isEmpty() ? Codigo_Banco : correspondente.toDouble());
    Q_Observacao_Banco->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        ->SetValue(q->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value());
    Q_Observacao_Banco->Open();
    QString texto;
    // Both are members, so they are cleared before the substitutions. The abatement test further
    // down reads ObservacaoValorAbatimento and must not see the value of another title.
    ObservacaoValorAbatimento = 0;
    ObservacaoDiasProtesto = 0;
    TField *observacao = Q_Observacao_Banco->FieldByName(QStringLiteral("OBSERVACAO_BOLETO"));
    // The observation is optional: with no row or a null text the instructions stay empty and no
    // substitution runs.
    if (!Q_Observacao_Banco->IsEmpty() && !observacao->IsNull()) {
        const int variaveis =
            Q_Observacao_Banco->FieldByName(QStringLiteral("GERAR_OBS_PADRAO_VARIAVEIS"))
                ->AsInteger();
        texto = observacao->AsString();
        // Each call works on the text returned by the one before, so the result must be assigned
        // back every time or that placeholder's replacement is lost.
        texto = SubstituiNumeroNota(texto, Seq_Titulo);
        texto = SubstituiNumeroPedido(texto, Seq_Titulo);
        texto = SubstituiCodigoClienteAgente(texto, Seq_Titulo);
        texto = SubstituiValorAbatimento(texto, variaveis, F("DESCONTO_ABATIMENTO"), 0);
        texto = SubstituiValorMultaTitulo(texto, F("VALOR_MULTA"));
        texto = SubstituiDiasProtesto(texto, variaveis, F("DIAS_PROTESTO"));
        texto = SubstituiMulta(texto, F("VALOR_MULTA"), F("MULTA"));
        texto = SubstituiMoraDiaria(texto, F("MORA_DIARIA"), F("PERCENTUAL_MORA_DIARIA"));
        texto = SubstituiDesconto(texto, F("VALOR_DESCONTO"), F("DESCONTO"));
        // A null discount date is passed as an empty string, so no zero date gets into the
        // instructions.
        texto = SubstituiDataDesconto(
            texto, q->FieldByName(QStringLiteral("DATA_DESCONTO"))->IsNull()
                       ? QString()
                       : FormatDateTime(
                             dia, q->FieldByName(QStringLiteral("DATA_DESCONTO"))->AsDateTime()));
        texto = SubstituiDataProtesto(texto, S("DATA_PROTESTO"));
    }
    Q_Observacao_Banco->Close();
    d.PadroesBoleto.InstrucoesCaixa = texto;
    // The abatement goes into the discount field only when the company's setting is 1 and
    // ObservacaoValorAbatimento is still 0 after the substitutions. With an abatement of 15, the
    // discount is then 15; otherwise it is 0.
    const bool abatimento =
        !Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))->AsInteger() == 1 &&
        ObservacaoValorAbatimento == 0;
    d.ValorDesconto = abatimento ? F("DESCONTO_ABATIMENTO") : 0.0;
    d.EnderecosEmailSacado.push_back({d.NomeSacado, QString()});
    d.ControleProcessamentoDocumento = {0, 0, 0};
    d.NossoNumero = NumeroBoletoTitulo;
    // The comparison means "no longer than the mask". With a mask of 10, a number of 10 characters
    // asks the component to calculate the check digit, while one of 11 is taken as it stands.
    if (!d.NossoNumero.isEmpty() && d.NossoNumero.size() < c.MascaraNossoNumero() + 1)
        d.CalculaDacNossoNumero = true;
    bool numero = false;
    // The number must read as a value other than zero: "ABC" fails the conversion and "000" gives
    // 0, and both are refused. The check runs before ImprimeBoletoActiveX reaches its print call,
    // so a refused number is not printed.
    const double valor = d.NossoNumero.trimmed().toDouble(&numero);
    if (d.NossoNumero.trimmed().isEmpty() || !numero || valor == 0)
        Para(QStringLiteral("Nosso Número em branco ou Inválido (") + d.NossoNumero +
             QStringLiteral(")"));
}
