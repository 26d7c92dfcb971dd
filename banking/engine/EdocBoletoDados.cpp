// The print engine's observation placeholders and the filling of the boleto title from the
// current row of the title query (TF_eDocImpressaoBoleto, U_EdocImpressaoBoleto.h).
#include "banking/engine/U_EdocImpressaoBoleto.h"

#include "frame/Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

using orlex::frame::NovaConsulta;

namespace {

// The first column of the first row of a title's query, as text (empty when none); a failing
// query answers nothing, and the placeholder keeps the replacements made so far.
bool ValoresTitulo(const QStringList &ASql, double ASequencial, QStringList &AValores)
{
    // Every column of the first row is read in select order, so a caller finds its value by the
    // column's position. A query without rows still yields one empty text per column, and the
    // placeholder is then blanked; false is kept for a failed query, where the caller returns its
    // text untouched.
    try {
        auto q = NovaConsulta(ASql);
        q->ParamByName(QStringLiteral("sequencial_titulo_receber"))->SetValue(ASequencial);
        q->Open();
        AValores.clear();
        for (int i = 0; i < q->FieldCount(); ++i)
            AValores.append(q->IsEmpty() || q->Fields(i)->IsNull() ? QString()
                                                                   : q->Fields(i)->AsString());
        return true;
    } catch (const Exception &) {
        return false;
    }
}

QString Mascara(double AValor)
{
    return FormatFloat(QStringLiteral("####0.00"), AValor);
}

// An empty date and an unreadable one end differently: the first removes the placeholder, the
// second leaves it standing in the text. StrToDate reads by the current date format settings, so
// they must accept the day-first text that PreencheBoleto passes for the discount date.
QString DataPlaceholder(const QString &ATexto, const QString &APlaceholder, const QString &AData)
{
    if (AData.trimmed().isEmpty())
        return SubstituiTexto(ATexto, APlaceholder, QString());
    try {
        return SubstituiTexto(ATexto, APlaceholder,
                              FormatDateTime(QStringLiteral("dd/mm/yyyy"), StrToDate(AData)));
    } catch (const Exception &) {
        return ATexto;
    }
}

} // namespace

// ---- Observation placeholders ----------------------------------------------------------------

QString TF_eDocImpressaoBoleto::SubstituiNumeroNota(const QString &Texto, double SequencialTitulo)
{
    // A title linked to several invoices gets only the one with the lowest SEQUENCIAL_NOTA_SAIDA,
    // since the query is ordered by it and ValoresTitulo reads one row. A title linked to none has
    // the placeholder replaced by nothing.
    QStringList valores;
    if (!ValoresTitulo({QStringLiteral("SELECT /*PRG# 9070*/ NS.NOTA_SAIDA"),
                        QStringLiteral("  FROM ORLEX_MAT.NOTA_SAIDA NS"),
                        QStringLiteral("  JOIN ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
                        QStringLiteral("    ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"),
                        QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER ="),
                        QStringLiteral("       :sequencial_titulo_receber"),
                        QStringLiteral(" ORDER BY NS.SEQUENCIAL_NOTA_SAIDA")},
                       SequencialTitulo, valores))
        return Texto;
    return SubstituiTexto(Texto, QStringLiteral("<numero nota>"), valores.value(0));
}

QString TF_eDocImpressaoBoleto::SubstituiNumeroPedido(const QString &Texto, double SequencialTitulo)
{
    QStringList valores;
    if (!ValoresTitulo({QStringLiteral("SELECT /*PRG# 9070*/ P.NUMERO_PEDIDO"),
                        QStringLiteral("  FROM ORLEX_VEN.PEDIDO P"),
                        QStringLiteral("  JOIN ORLEX_FIN.RELACIONAMENTO_TITULO_RECEBER R"),
                        QStringLiteral("    ON R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"),
                        QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER ="),
                        QStringLiteral("       :sequencial_titulo_receber"),
                        QStringLiteral(" ORDER BY P.SEQUENCIAL_PEDIDO")},
                       SequencialTitulo, valores))
        return Texto;
    return SubstituiTexto(Texto, QStringLiteral("<numero pedido>"), valores.value(0));
}

QString TF_eDocImpressaoBoleto::SubstituiCodigoClienteAgente(const QString &Texto,
                                                             double SequencialTitulo)
{
    // One query serves both placeholders, so the order of the select list matters: position 0 is
    // the customer, position 1 the representative, printed as codigo agente. If the query fails,
    // neither is replaced.
    QStringList valores;
    if (!ValoresTitulo({QStringLiteral("SELECT /*PRG# 9070*/ CODIGO_CLIENTE, CODIGO_REPRESENTANTE"),
                        QStringLiteral("  FROM ORLEX_FIN.TITULO_RECEBER"),
                        QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER ="),
                        QStringLiteral("       :sequencial_titulo_receber")},
                       SequencialTitulo, valores))
        return Texto;
    const QString texto =
        SubstituiTexto(Texto, QStringLiteral("<codigo cliente>"), valores.value(0));
    return SubstituiTexto(texto, QStringLiteral("<codigo agente>"), valores.value(1));
}

QString TF_eDocImpressaoBoleto::SubstituiValorAbatimento(const QString &Texto,
                                                         int GerarObsPadraoVariaveis, double Valor,
                                                         double OpcaoValor)
{
    // The flag tells PreencheBoleto whether the observation already has a place for the abatement;
    // it is set from the presence of the placeholder, even if the text put there is empty. With
    // GerarObsPadraoVariaveis other than 1 the bare amount goes in, 0 included. With 1 a whole
    // sentence goes in, but only for a positive amount and OpcaoValor 0; otherwise the placeholder
    // is just removed.
    ObservacaoValorAbatimento = 0;
    QString novo;
    if (GerarObsPadraoVariaveis != 1)
        novo = FormatFloat(QStringLiteral(",0.00"), Valor);
    else if (Valor > 0 && OpcaoValor == 0)
        novo = QStringLiteral(" Conceder Abatimento de R$") +
               FormatFloat(QStringLiteral(",0.00"), Valor) +
               QStringLiteral(" sobre o Valor do Título");
    const QString placeholder = QStringLiteral("<valor abatimento>");
    if (Texto.contains(placeholder))
        ObservacaoValorAbatimento = 1;
    return SubstituiTexto(Texto, placeholder, novo);
}

QString TF_eDocImpressaoBoleto::SubstituiValorMultaTitulo(const QString &Texto, double ValorMulta)
{
    return SubstituiTexto(Texto, QStringLiteral("<valor_multa>"), Mascara(ValorMulta));
}

QString TF_eDocImpressaoBoleto::SubstituiDiasProtesto(const QString &Texto,
                                                      int GerarObsPadraoVariaveis, double Dias)
{
    // Follows SubstituiValorAbatimento: a bare number unless GerarObsPadraoVariaveis is 1, then a
    // sentence for more than zero days and nothing otherwise.
    ObservacaoDiasProtesto = 0;
    QString novo;
    if (GerarObsPadraoVariaveis != 1)
        novo = FloatToStr(Dias);
    else if (Dias > 0)
        novo = QStringLiteral("Sujeito a Protesto após ") + FloatToStr(Dias) +
               QStringLiteral(" dias do Vencimento");
    const QString placeholder = QStringLiteral("<dias protesto>");
    if (Texto.contains(placeholder))
        ObservacaoDiasProtesto = 1;
    return SubstituiTexto(Texto, placeholder, novo);
}

QString TF_eDocImpressaoBoleto::SubstituiMulta(const QString &Texto, double ValorMulta,
                                               double PercentualMulta)
{
    QString texto = SubstituiTexto(Texto, QStringLiteral("<valor multa>"), Mascara(ValorMulta));
    texto = SubstituiTexto(texto, QStringLiteral("<multa>"), Mascara(PercentualMulta));
    return SubstituiTexto(texto, QStringLiteral("<percentual multa>"), Mascara(PercentualMulta));
}

QString TF_eDocImpressaoBoleto::SubstituiMoraDiaria(const QString &Texto, double ValorMora,
                                                    double PercentualMora)
{
    const QString texto =
        SubstituiTexto(Texto, QStringLiteral("<valor mora diaria>"), Mascara(ValorMora));
    return SubstituiTexto(texto, QStringLiteral("<percentual mora diaria>"),
                          Mascara(PercentualMora));
}

QString TF_eDocImpressaoBoleto::SubstituiDesconto(const QString &Texto, double ValorDesconto,
                                                  double PercentualDesconto)
{
    const QString texto =
        SubstituiTexto(Texto, QStringLiteral("<valor desconto>"), Mascara(ValorDesconto));
    return SubstituiTexto(texto, QStringLiteral("<percentual desconto>"),
                          Mascara(PercentualDesconto));
}

QString TF_eDocImpressaoBoleto::SubstituiDataDesconto(const QString &Texto, const QString &Data)
{
    return DataPlaceholder(Texto, QStringLiteral("<data desconto>"), Data);
}

QString TF_eDocImpressaoBoleto::SubstituiDataProtesto(const QString &Texto, const QString &Data)
{
    return DataPlaceholder(Texto, QStringLiteral("<data protesto>"), Data);
}

// ---- A title onto the boleto -----------------------------------------------------------------

TDadosBoletoArmazenado TF_eDocImpressaoBoleto::PreencheBoleto(int OpcaoValor, bool Laser)
{
    // Builds the boleto in steps: account and beneficiary, values, the observation with its
    // placeholders, fixed lines, payer, and last what is stored. The row of
    // Q_Impressao_Boleto_Laser must be the title that Seq_Titulo and NumeroBoletoTitulo belong to,
    // and the agency, beneficiary and parameter queries must already be open, as only
    // Q_Observacao_Banco is opened here. The object is left in blBoleto, where PreencheEmissaoPix
    // reads it; the return value holds just the texts for the store.
    TQuery *q = Q_Impressao_Boleto_Laser;
    auto S = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsString(); };
    auto F = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsFloat(); };
    auto I = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsInteger(); };
    auto D = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsDateTime(); };
    auto Nulo = [q](const char *c) { return q->FieldByName(QLatin1String(c))->IsNull(); };
    auto A = [this](const char *c) {
        return Q_AgenciaBoleto->FieldByName(QLatin1String(c))->AsString();
    };
    auto Ced = [this](const char *c) {
        return Q_DadosCedente->FieldByName(QLatin1String(c))->AsString();
    };

    // Every title starts from the boleto's defaults: nothing of the previous title (guarantor,
    // address, discount, contract, PIX) prints on this one.
    delete blBoleto;
    // Replaces the object, so pointers taken from the earlier blBoleto, such as its Cedente or
    // Instrucoes, are dangling after this and have to be fetched again.
    blBoleto = new TblTitulo(this);
    TblTitulo *b = blBoleto;
    TblCedente *cedente = b->Cedente();
    TblContaBancaria *conta = cedente->ContaBancaria();
    const int banco = int(std::lround(Codigo_Banco));
    const QString correspondente =
        Banco_Correspondente.isNull() ? QString() : Banco_Correspondente.toString();
    const bool cobrancaRegistrada = I("COBRANCA_REGISTRADA") == 1;

    // 1. The filling table.
    if (Nulo("LOCAL_PAGAMENTO"))
        b->SetLocalPagamento(
            banco == 341 ? QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ") : S("CIDADE"));
    else
        b->SetLocalPagamento(S("LOCAL_PAGAMENTO"));
    cedente->SetLinhaDigitavelRecibPagador(S("LINHA_DIGITAVEL_RECIB_PAGADOR"));
    b->SetDataVencimento(D("DATA_VENCIMENTO"));
    b->SetDataJuliana(S("VENCIMENTO_JULIANO"));
    b->SetParcela(S("PARCELA"));
    b->SetTipoIdentificadorBoleto(I("TIPO_IDENTIFICADOR_BOLETO"));
    b->SetCobrancaRegistrada(I("COBRANCA_REGISTRADA"));
    // Banks 107 and 741 print under code 237, but the later rules go on testing banco, so their
    // own wallet and instruction cases still apply. The number is passed without leading zeros:
    // bank 33 goes in as 33.
    conta->Banco()->SetCodigo(banco == 107 || banco == 741 ? QStringLiteral("237")
                                                           : QString::number(banco));
    // The name is settled in three steps: the title's column, the beneficiary query when that is
    // empty, then the override below. Off the laser print, bank 604 takes NOME_BENEFICIARIO
    // without testing it, while bank 594 takes it only when filled.
    QString nome = S("NOME_CEDENTE");
    if (nome.isEmpty())
        nome = Ced("CEDENTE");
    if (!Laser && (banco == 604 || (banco == 594 && !S("NOME_BENEFICIARIO").isEmpty())))
        nome = S("NOME_BENEFICIARIO");
    cedente->SetNome(nome);
    if (I("IMPRIME_ENDERECO_CEDENTE") == 1)
        cedente->SetEnderecoCedente(S("ENDERECO_CEDENTE"));
    cedente->SetIdentificacaoEmpresa(S("IDENTIFICACAO_EMPRESA_COBRANCA"));
    cedente->SetCodigoEmpresaBanco(S("CODIGO_EMPRESA_BANCO"));
    // Pads numeric codes with zeros to the mask's width: 12345 under nine zeros becomes 000012345.
    // Text that is not a number, an empty one included, comes back merely trimmed.
    auto numero = [](const QString &AMascara, const QString &ATexto) {
        const QString t = ATexto.trimmed();
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok ? FormatFloat(AMascara, v) : t;
    };
    // The laser print is tested first, so the bank exceptions that follow do not reach it. They
    // differ in where the code, digit and agreement come from: bank 707 has its own three columns,
    // and bank 224 shares only the agreement column with it.
    if (Laser) {
        cedente->SetCodigoCedente(numero(QStringLiteral("000000000"), S("CODIGO_CEDENTE")));
        cedente->SetDigitoCodigoCedente(S("DIGITO_CEDENTE"));
        cedente->SetCodigoConvenio(S("CODIGO_EMPRESA_BANCO"));
    } else if (banco == 707) {
        cedente->SetCodigoCedente(
            numero(QStringLiteral("000000000"), S("CODIGO_CEDENTE_DAYCOVAL")));
        cedente->SetDigitoCodigoCedente(S("DIGITO_CEDENTE_DAYCOVAL"));
        cedente->SetCodigoConvenio(S("OPERACAO_DAYCOVAL"));
    } else if (banco == 224) {
        cedente->SetCodigoCedente(numero(QStringLiteral("000000000"), S("CODIGO_CEDENTE")));
        cedente->SetDigitoCodigoCedente(S("DIGITO_CEDENTE"));
        cedente->SetCodigoConvenio(S("OPERACAO_DAYCOVAL"));
    } else {
        const QString codigo = S("CODIGO_CEDENTE");
        // Bank 33 keeps codes of up to seven characters at seven digits: 12345 becomes 0012345,
        // whereas 12345678 falls to the nine-digit mask and becomes 012345678.
        cedente->SetCodigoCedente(numero(banco == 33 && codigo.trimmed().size() <= 7
                                             ? QStringLiteral("0000000")
                                             : QStringLiteral("000000000"),
                                         codigo));
        cedente->SetDigitoCodigoCedente(S("DIGITO_CEDENTE"));
        cedente->SetCodigoConvenio(S("CODIGO_EMPRESA_BANCO"));
    }
    // Measures the raw column, as the code stored in the title above has by now been padded to
    // nine digits and its length would say nothing.
    cedente->SetCedente7posicoes(!Laser && banco == 104 && S("CODIGO_CEDENTE").size() == 7);
    conta->SetNumeroConta(S("CONTA_CORRENTE_DEFAULT"));
    conta->SetDigitoConta(S("DIGITO_CONTA_CORRENTE_DEFAULT"));
    conta->SetTipoConta(S("TIPO_CONTA"));
    conta->SetBancoCorrespondente(correspondente);
    conta->SetUsoBanco(S("USO_BANCO_COBRANCA"));
    conta->SetImprimirDigitoBoleto(I("IMPRIME_DIGITO_VERIFICADOR"));
    conta->SetCIP(S("CIP"));
    conta->SetNossoNumeroRegraPadrao(I("NOSSO_NUMERO_REGRA_PADRAO"));
    conta->SetBoletoResponsabilidade(
        Nulo("BOLETO_RESPONSABILIDADE") ? QStringLiteral("B") : S("BOLETO_RESPONSABILIDADE"));
    b->SetAceiteDocumento(S("ACEITE_COBRANCA") == u"S" ? adSim : adNao);
    // Overwrites the agreement set by the code branches above, on the laser print too, so it has
    // to stay after them.
    if (banco == 246 || banco == 643)
        cedente->SetCodigoConvenio(S("CODIGO_CONVENIO_PAGAMENTO"));
    if (banco == 453) {
        // Cuts the contract out of fixed positions, counted from 0: two characters at 4, seven at
        // 6, one at 13. From 12345678901234 come type 56, number 7890123 and digit 4. A shorter
        // text gives shortened or empty parts, not an error.
        const QString id = S("IDENTIFICACAO_EMPRESA_COBRANCA");
        conta->SetTipoContrato(id.mid(4, 2));
        conta->SetNumeroContrato(id.mid(6, 7));
        conta->SetDigitoContrato(id.mid(13, 1));
    }
    // Only with correspondent 320 do CEP, city and state of the beneficiary's address get filled
    // here. PreencheEmissaoPix looks at those fields and uses the title row's columns when they
    // are empty.
    if (correspondente == u"320") {
        cedente->SetRazaoSocial(Ced("CEDENTE"));
        cedente->SetNumeroCPFCGC(Documento14Digitos(Ced("CGC")));
        TblEndereco *e = cedente->Endereco();
        e->SetRua(Ced("ENDERECO"));
        e->SetCEP(Ced("CEP").left(8));
        e->SetBairro(Ced("BAIRRO"));
        e->SetCidade(Ced("CIDADE"));
        e->SetEstado(Ced("UF").left(2));
    }
    if (banco == 399 && I("COBRANCA_REGISTRADA") == 0) {
        cedente->Endereco()->SetRua(S("ENDERECO_CEDENTE"));
        cedente->Endereco()->SetComplemento(S("COMPLEMENTO_CEDENTE"));
    }
    conta->SetCodigoAgencia(A("CODIGO_AGENCIA_DEFAULT"));
    conta->SetDigitoAgencia(A("DIGITO_AGENCIA_DEFAULT"));
    conta->SetCodigoAgenciaCorrespondente(A("CODIGO_AGENCIA_CORRESPONDENTE"));
    conta->SetDigitoAgenciaCorrespondente(A("DIGITO_AGENCIA_CORRESPONDENTE"));
    conta->SetNumeroContaCorrespondente(A("NUMERO_CONTA_CORRESPONDENTE"));
    conta->SetDigitoContaCorrespondente(A("DIGITO_CONTA_CORRESPONDENTE"));
    conta->SetPostoAgencia(A("POSTO_AGENCIA"));
    V_PostoAgencia = A("POSTO_AGENCIA");
    // Joined in a fixed order, with empty values keeping their place: agency 1234, digit 5 and no
    // correspondent data give 1234|5||||. Whoever splits this on the bar depends on both the order
    // and the count of six.
    V_DadosAgenciaBoleto =
        QStringList{A("CODIGO_AGENCIA_DEFAULT"),        A("DIGITO_AGENCIA_DEFAULT"),
                    A("CODIGO_AGENCIA_CORRESPONDENTE"), A("DIGITO_AGENCIA_CORRESPONDENTE"),
                    A("NUMERO_CONTA_CORRESPONDENTE"),   A("DIGITO_CONTA_CORRESPONDENTE")}
            .join(u'|');
    b->SetDataDocumento(D("DATA_EMISSAO"));
    b->SetNumeroDocumento(NomeArquivoValido(S("NUMERO_TITULO")));
    b->SetDataProcessamento(Now());
    b->SetNossoNumero(NumeroBoletoTitulo);
    const QString carteiraImpressao = S("CARTEIRA_IMPRESSAO");
    const int tipoCobranca = I("TIPO_COBRANCA_CARTEIRA");
    QString carteira;
    // A filled CARTEIRA_IMPRESSAO is printed as it is except for bank 741, which gets 19, and for
    // bank 399 with TIPO_COBRANCA_CARTEIRA 0, where registration chooses CSB or CNR. So bank 399
    // with type 1 prints the column's value.
    if (!Nulo("CARTEIRA_IMPRESSAO")) {
        if (banco == 741)
            carteira = QStringLiteral("19");
        else if (banco == 399 && cobrancaRegistrada && tipoCobranca == 0)
            carteira = QStringLiteral("CSB");
        else if (banco == 399 && !cobrancaRegistrada && tipoCobranca == 0)
            carteira = QStringLiteral("CNR");
        else
            carteira = carteiraImpressao;
    } else if (banco == 453) {
        carteira = QStringLiteral("CS-46");
    } else if (banco == 422 && Metodo_Faturamento == u"METODO_H") {
        carteira = QStringLiteral("02");
    } else if (banco == 399) {
        // Without a print wallet, bank 399 ignores TIPO_COBRANCA_CARTEIRA and goes by registration
        // alone; banks with no rule of their own, and 422 outside METODO_H, fall through to
        // CARTEIRA.
        carteira = cobrancaRegistrada ? QStringLiteral("CSB") : QStringLiteral("CNR");
    } else if (banco == 741) {
        carteira = QStringLiteral("19");
    } else {
        carteira = S("CARTEIRA");
    }
    b->SetCarteira(carteira);
    const double valor = F("VALOR");
    b->SetValorDocumento(Currency::FromDouble(valor));
    // For OpcaoValor 2 the amount is announced further down as already updated, so this block's
    // abatement, discount and daily interest are left off. Otherwise interest follows
    // Calculo_Mora: under METODO_C a MORA_DIARIA of 0.2 on 1500.00 gives 3.00, under other
    // settings 0.2 is taken as the amount itself.
    if (OpcaoValor != 2) {
        if (Metodo_Faturamento == u"METODO_C" || Metodo_Faturamento == u"METODO_H" ||
            Metodo_Faturamento == u"METODO_E") {
            b->SetValorAbatimento(Currency::FromDouble(F("VALOR_DESCONTO")));
            if (Metodo_Faturamento == u"METODO_E")
                b->SetDataAbatimento(D("DATA_DESCONTO"));
        } else {
            b->SetDataDesconto(D("DATA_DESCONTO"));
            b->SetValorDesconto(Currency::FromDouble(F("VALOR_DESCONTO")));
        }
        // Under METODO_C the title's daily interest is a percentage of the value.
        b->SetValorMoraJuros(Currency::FromDouble(
            Calculo_Mora == u"METODO_C" ? F("MORA_DIARIA") / 100 * valor : F("MORA_DIARIA")));
    }

    // 2. The instructions, with the observation and its placeholders.
    b->SetGeraObsevacaoPadraoVariaveis(0);
    b->Instrucoes()->Clear();
    // Closed before its parameters change so that Open runs it again for this account and bank.
    // With a correspondent bank, the observation is looked up under that bank's code instead of
    // the title's.
    Q_Observacao_Banco->Close();
    Q_Observacao_Banco->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        ->SetValue(q->FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value());
    Q_Observacao_Banco->ParamByName(QStringLiteral("BANCO"))
        ->SetValue(correspondente.isEmpty() ? Codigo_Banco : correspondente.toDouble());
    Q_Observacao_Banco->Open();
    TField *observacao = Q_Observacao_Banco->FieldByName(QStringLiteral("OBSERVACAO_BOLETO"));
    bool usouObservacao = false;
    QString textoObservacao;
    // Cleared here as well as in the substitutions, which do not run for a title without an
    // observation; a 1 left by the previous title would keep this one's abatement off the boleto
    // in step 6.
    ObservacaoValorAbatimento = 0;
    ObservacaoDiasProtesto = 0;
    if (!Q_Observacao_Banco->IsEmpty() && !observacao->IsNull()) {
        if (correspondente != u"320")
            b->Instrucoes()->Add(QStringLiteral("  "));
        const int variaveis =
            Q_Observacao_Banco->FieldByName(QStringLiteral("GERAR_OBS_PADRAO_VARIAVEIS"))
                ->AsInteger();
        b->SetGeraObsevacaoPadraoVariaveis(variaveis);
        // Each call takes the previous one's result, so a failed lookup leaves its own placeholder
        // standing and loses nothing filled before it. Text inserted by an earlier call is scanned
        // by the later ones.
        QString t = observacao->AsString();
        t = SubstituiNumeroNota(t, Seq_Titulo);
        t = SubstituiNumeroPedido(t, Seq_Titulo);
        t = SubstituiCodigoClienteAgente(t, Seq_Titulo);
        t = SubstituiValorAbatimento(t, variaveis, F("DESCONTO_ABATIMENTO"), OpcaoValor);
        t = SubstituiValorMultaTitulo(t, F("VALOR_MULTA"));
        t = SubstituiDiasProtesto(t, variaveis, F("DIAS_PROTESTO"));
        // Each amount to its amount placeholder, each percentage to its percentage one.
        t = SubstituiMulta(t, F("VALOR_MULTA"), F("MULTA"));
        t = SubstituiMoraDiaria(t, F("MORA_DIARIA"), F("PERCENTUAL_MORA_DIARIA"));
        t = SubstituiDesconto(t, F("VALOR_DESCONTO"), F("DESCONTO"));
        // The null test comes first because a missing date must reach DataPlaceholder as empty
        // text to remove the placeholder, not as a formatted day zero.
        t = SubstituiDataDesconto(
            t, Nulo("DATA_DESCONTO")
                   ? QString()
                   : FormatDateTime(QStringLiteral("dd/mm/yyyy"), D("DATA_DESCONTO")));
        t = SubstituiDataProtesto(t, S("DATA_PROTESTO"));
        b->Instrucoes()->Add(t);
        textoObservacao = t;
        usouObservacao = true;
    }
    V_ObservacaoBoleto = Q_Observacao_Banco->IsEmpty() ? QString() : observacao->AsString();

    // 3. The document kind.
    const QString especie = S("ESPECIE_BOLETO").trimmed();
    if (especie == u"DM")
        b->SetEspecieDocumento(edDuplicataMercantil);
    else if (especie == u"DMI")
        b->SetEspecieDocumento(edDuplicataMercantialIndicacao);

    // 4. The fixed instruction lines.
    TStringList *instrucoes = b->Instrucoes();
    const QString multa = FloatToStr(F("MULTA"));
    if (Metodo_Faturamento == u"METODO_B" && I("EMPRESA_LOCAL") == 1) {
        instrucoes->Add(QStringLiteral("  "));
        if (!Laser) {
            // The limit is exclusive: 300.00 gets 20 days, 300.01 gets 5.
            instrucoes->Add(valor > 300
                                ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                                : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
            instrucoes->Add(QStringLiteral("  "));
        }
        instrucoes->Add(QStringLiteral("C.N.P.J./CEDENTE - ") + Ced("CGC"));
        instrucoes->Add(QStringLiteral("  "));
        if (!usouObservacao) {
            instrucoes->Add(QStringLiteral("  "));
            instrucoes->Add(QStringLiteral("  "));
        }
        // Off the laser print and without an observation this is the eighth entry, after seven
        // added above, so it is the last that fits the eight lines stored in step 8; another line
        // added before it would push it out.
        instrucoes->Add(QStringLiteral("(") + S("CODIGO_CLIENTE_REPRESENTANTE") +
                        QStringLiteral(") (NF: ") + FloatToStr(F("NOTA_SAIDA")) +
                        QStringLiteral(")"));
    } else if (Metodo_Faturamento == u"METODO_E" && !usouObservacao) {
        // Bank 453 is tested before the correspondent and the print type, so within this case it
        // gets its own lines whatever those are. Other banks get none with correspondent 320, and
        // bank 1 off the laser print gets only the changed kind.
        if (banco == 453) {
            b->SetEspecieDocumento(edFatura);
            if (OpcaoValor != 2)
                instrucoes->Add(QStringLiteral("Apos o vencimento cobrar ") + multa +
                                QStringLiteral("%"));
            instrucoes->Add(QStringLiteral("Sujeito a protesto apos 05 dias do vencimento"));
        } else if (correspondente != u"320" && Laser) {
            // The laser print's lines, for every bank.
            b->SetEspecieDocumento(edFatura);
            instrucoes->Add(QStringLiteral("Apos o vencimento cobrar ") + multa +
                            QStringLiteral("%"));
            if (ObservacaoDiasProtesto == 0)
                instrucoes->Add(QStringLiteral("Sujeito a protesto apos 03 dias do vencimento"));
            instrucoes->Add(QStringLiteral("***Ordem de pagamento nao quita o boleto***"));
        } else if (correspondente != u"320") {
            b->SetEspecieDocumento(edFatura);
            if (banco != 1) {
                if (OpcaoValor != 2)
                    instrucoes->Add(QStringLiteral("Apos o vencimento cobrar ") + multa +
                                    QStringLiteral("%"));
                instrucoes->Add(QStringLiteral("***Ordem de pagamento nao quita o boleto***"));
                if (ObservacaoDiasProtesto == 0)
                    instrucoes->Add(
                        QStringLiteral("Sujeito a protesto apos 03 dias do vencimento"));
            }
        }
    } else if (Metodo_Faturamento == u"METODO_H" && banco == 107) {
        // Unlike the METODO_E case this runs with an observation too, and its lines then follow
        // the observation. It tests bank 107 through banco, although the bank object already
        // carries 237.
        b->SetEspecieDocumento(edFatura);
        if (OpcaoValor != 2)
            instrucoes->Add(QStringLiteral("Após o vencimento cobrar R$") +
                            FormatFloat(QStringLiteral(",0.00"), F("MULTA") * valor) +
                            QStringLiteral(" diários, referentes a mora."));
        instrucoes->Add(QStringLiteral(
            "Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto."));
    }

    // 5. The updated value's two lines.
    if (OpcaoValor == 2) {
        // With an observation text these two lines join the instructions but are not stored,
        // because step 8 then takes its lines from that text alone; without one, they are stored
        // as far as the eight lines have room.
        instrucoes->Add(QStringLiteral("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA "
                                       "EXPRESSA NO CAMPO VENCIMENTO."));
        instrucoes->Add(
            QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS."));
    }

    // 6. Payer, guarantor and abatement.
    TblPessoa *sacado = b->Sacado();
    sacado->SetNome(S("NOME_CLIENTE"));
    // Anything but F, an empty type included, is treated as a company, and its number goes through
    // Documento14Digitos.
    if (S("TIPO_INSCRICAO") == u"F") {
        sacado->SetTipoInscricao(tiPessoaFisica);
        sacado->SetNumeroCPFCGC(S("CNPJ_CLIENTE"));
    } else {
        sacado->SetTipoInscricao(tiPessoaJuridica);
        sacado->SetNumeroCPFCGC(Documento14Digitos(S("CNPJ_CLIENTE")));
    }
    TblEndereco *endereco = sacado->Endereco();
    endereco->SetRua(S("ENDERECO"));
    endereco->SetCEP(S("CEP").left(8));
    endereco->SetBairro(S("BAIRRO"));
    endereco->SetCidade(S("CIDADE"));
    endereco->SetEstado(S("UF").left(2));
    // An abatement that the observation has a placeholder for is not repeated in its own field.
    // The flag is final only once the substitutions of step 2 have run, so this cannot move above
    // them. A missing parameter row counts as switched off.
    const bool abatimentoNoBoleto =
        !Q_Parametros->IsEmpty() &&
        Q_Parametros->FieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO"))->AsInteger() == 1 &&
        ObservacaoValorAbatimento == 0;
    b->SetDescontoAbatimento(
        Currency::FromDouble(abatimentoNoBoleto ? F("DESCONTO_ABATIMENTO") : 0.0));
    if (!Banco_Correspondente.isNull() || I("IMPRIME_SACADOR_AVALISTA") == 1) {
        b->SacadoAvalista()->SetNome(S("SACADOR_AVALISTA"));
        b->SacadoAvalista()->SetNumeroCPFCGC(FormataCPFCNPJ(S("SACADOR_AVALISTA_CNPJ")));
    }
    if (!Q_ParametrosFinanceiro->IsEmpty())
        b->SetImprimeComprovanteEntrega(
            Q_ParametrosFinanceiro->FieldByName(QStringLiteral("IMPRIME_COMPROVANTE_ENTREGA"))
                        ->AsInteger() == 1
                ? aSim
                : aNao);

    // 7. The digitable line and the place of payment for the store (the laser print and the
    // boleto component store nothing: the line is made by the page when it prints).
    TDadosBoletoArmazenado dados;
    if (!Laser)
        dados.LinhaDigitavel = b->CodigoBarra()->LinhaDigitavel();
    dados.LocalPagamento = b->LocalPagamento().left(70);

    // 8. The eight instruction lines for the store, from this title only.
    if (!textoObservacao.trimmed().isEmpty()) {
        // Splits the filled observation at its periods, line breaks being dropped first. Each
        // piece keeps its period, is trimmed and then cut to 70 characters: "Multa 2%. Juros 1%."
        // gives "Multa 2%." and "Juros 1%.", then six empty lines.
        QString resto = textoObservacao;
        resto.remove(u'\r');
        resto.remove(u'\n');
        for (int i = 0; i < 8; ++i) {
            const int ponto = resto.indexOf(u'.');
            if (ponto < 0) {
                // Goes on instead of leaving the loop, so that Linhas reaches eight entries here
                // as in the other branch.
                dados.Linhas.append(QString());
                continue;
            }
            dados.Linhas.append(resto.left(ponto + 1).trimmed().left(70));
            resto.remove(0, ponto + 1);
        }
    } else {
        for (int i = 0; i < 8; ++i)
            dados.Linhas.append(i < instrucoes->Count() ? instrucoes->Strings(i).left(70)
                                                        : QString());
    }
    return dados;
}

void TF_eDocImpressaoBoleto::PreencheEmissaoPix()
{
    // Runs after PreencheBoleto on the same row, since payer, due date, value and beneficiary name
    // are read back from blBoleto. The key, credentials and file paths come from the collection
    // parameters, whose query must be open.
    TQuery *q = Q_Impressao_Boleto_Laser;
    TQuery *p = Q_ParametrosCobranca;
    auto S = [q](const char *c) { return q->FieldByName(QLatin1String(c))->AsString(); };
    auto P = [p](const char *c) { return p->FieldByName(QLatin1String(c))->AsString(); };
    TEmissaoQrCode *pix = blBoleto->EmissaoQrCode();
    TblCedente *cedente = blBoleto->Cedente();
    pix->SetGerar(p->FieldByName(QStringLiteral("QR_CODE_GERAR"))->AsInteger());
    pix->SetChavePIX(P("QR_CODE_CHAVE_PIX"));
    pix->SetRecebedorNome(cedente->Nome());
    const TblEndereco *e = cedente->Endereco();
    // Each part falls back separately to the title row's column, so a filled CEP does not stop an
    // empty city from being taken from CIDADE_CEDENTE.
    pix->SetRecebedorCEP(e->CEP().isEmpty() ? S("CEP_CEDENTE") : e->CEP());
    pix->SetRecebedorCidade(e->Cidade().isEmpty() ? S("CIDADE_CEDENTE") : e->Cidade());
    pix->SetRecebedorUF(e->Estado().isEmpty() ? S("UF_CEDENTE") : e->Estado());
    pix->SetAmbiente(1);
    pix->SetTimeOut(90000);
    pix->SetCodigoBanco(Codigo_Banco);
    pix->SetClientID(P("QR_CODE_CLIENT_ID"));
    pix->SetClientSecret(P("QR_CODE_CLIENT_SECRET"));
    pix->SetArqChavePrivada(P("QR_CODE_CAMINHO_ARQ_KEY"));
    pix->SetArqCertificado(P("QR_CODE_CAMINHO_CERTIFICADO"));
    pix->SetCompradorDocumento(blBoleto->Sacado()->NumeroCPFCGC());
    pix->SetCompradorNome(blBoleto->Sacado()->Nome());
    pix->SetVencimento(blBoleto->DataVencimento());
    pix->SetValorOriginal(blBoleto->ValorDocumento().ToDouble());
    // The zeros from here down leave the charge with the plain amount and due date; the boleto's
    // own abatement, interest and discount are not carried over.
    pix->SetDiasPagarAposVenc(0);
    pix->SetValorAbatimento(0);
    pix->SetMultaModaliade(0);
    pix->SetMultaValorPerc(0);
    pix->SetJurosModaliade(0);
    pix->SetJurosValorPerc(0);
    pix->SetDescontoModaliade(0);
    pix->SetDescontoValorPerc(0);
    pix->SetAlterarValor(false);
    // Whole days from the server's clock to the due date (toward zero), plus two.
    const double dias = std::trunc(blBoleto->DataVencimento() - PegaDataServidor());
    // Seen on the 7th at 15:00, a title due on the 10th is 2.375 days off, cut to 2; plus two
    // makes 4 days, or 345600 seconds. One due the same day truncates to 0 and gets 172800.
    pix->SetTempoExpiracao(int((dias + 2) * 86400));
    pix->SetTXID(S("QR_CODE_ID_TX"));
    pix->SetidLocation(S("QR_CODE_ID_LOCATION"));
    pix->SetLocation(S("QR_CODE_LOCATION"));
}
