/*
 * Lays out and fills a printed credit analysis of one customer: a customer block, the titles, the
 * cheques, an average delay and the occurrences. Prepara has to run before printing, because it
 * stores the parameter window whose queries the print handlers read, builds the bands on its first
 * call and sets the captions that depend on the user's choices. While the report prints, the title
 * and cheque handlers add each new item to running totals, and the footers turn those totals into
 * captions, the cheque footer joining both sections. The totals, the last keys seen and the
 * section number are shared members, reset when the report starts.
 */
#include "collection/U_Rel_Analise_Credito_Tormo.h"

#include "collection/U_Relatorio_Analise_Credito_Tormo.h"
#include "frame/U_Funcoes.h"
#include "platform/db/Fields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

ORLEX_HANDLERS(TF_Rel_Analise_Credito_Tormo, ORLEX_HANDLER(FormCreate))

namespace orlex::collection {

// Words the delay from its sign and the situation: negative is early, positive is late. For
// example, -3.7 with "A" gives "a vencer em - 3 dias", and 2 with "L" gives "pago c/atraso de 2
// dias" for a cheque but "c/atraso de 2 dias" for a title. A pair that no branch matches, such as
// a zero delay or another situation letter, gives an empty string.
QString TextoAtraso(const QVariant &atraso, const QString &situacao, bool cheque)
{
    // A null delay counts as zero, which no branch below accepts, so the column stays blank.
    const double valor = atraso.isNull() ? 0 : atraso.toDouble();
    // The sign is dropped because the wording already carries it, and part days are cut off: 0.5
    // still passes the "greater than zero" tests but prints as 0 days.
    const QString dias = QString::number(qint64(std::floor(std::fabs(valor))));
    if (valor < 0 && situacao == u"A")
        return QStringLiteral("a vencer em - ") + dias + QStringLiteral(" dias");
    if (valor > 0 && situacao == u"A")
        return QStringLiteral("atrasado - ") + dias + QStringLiteral(" dias");
    if (valor < 0 && situacao == u"L")
        return (cheque ? QStringLiteral("pago c/antec.de ") : QStringLiteral("c/antec.de ")) +
               dias + QStringLiteral(" dias");
    if (valor > 0 && situacao == u"L")
        return (cheque ? QStringLiteral("pago c/atraso de ") : QStringLiteral("c/atraso de ")) +
               dias + QStringLiteral(" dias");
    // "D" gets a text for cheques only; for a title, or with a negative delay, it falls through to
    // the empty string.
    if (valor > 0 && situacao == u"D" && cheque)
        return QStringLiteral("devolvido a - ") + dias + QStringLiteral(" dias");
    return QString();
}

} // namespace orlex::collection

namespace {

constexpr int FonteAnalise = 7;
// Groups thousands and keeps two decimals with at least one digit before them, so zero prints as a
// figure and not as a blank.
const QString MascaraValorAnalise = QStringLiteral(",0.00");
const QString MascaraLimiteAnalise = QStringLiteral("###,###,##0.00");

// One printed column. The same record drives the caption in the page's column header, the caption
// in the section's own header and the cell in the detail band, so a changed position or width
// moves all three together.
struct TColunaAnalise {
    const char *Titulo; // the caption of the column header band
    const char *Campo;  // empty: a label filled by the line's handler
    // Left edge and width inside the band. Neighbours are kept from overlapping by hand: the title
    // column at 0 is 52 wide and the next starts at 54, while the last one ends at 672 + 44 = 716.
    double X, Largura;
    bool Direita;
    const char *Mascara;
    bool DoTitulo; // a title column: printed on the title's first line only
};

// Row order matters: Monta pairs row i with row i of CabecalhoTitulo, so a column added, removed
// or moved here needs the same change there. Just one row may have an empty field name, since its
// label goes into the single pointer lbAtrasoTitulo.
constexpr TColunaAnalise ColunasTitulo[] = {
    {"Título", "NUMERO_TITULO", 0, 52, false, "", true},
    {"Agente", "REPRESENTANTE", 54, 32, true, "", true},
    {"Emissão", "DATA_EMISSAO", 90, 48, false, "dd/mm/yyyy", true},
    {"Espécie", "ESPECIE", 140, 84, false, "", true},
    {"Valor", "VALOR_TITULO", 226, 54, true, ",0.00", true},
    {"Liquidado", "VALOR", 282, 54, true, ",0.00", false},
    {"Vencto", "DATA_VENCIMENTO", 340, 50, false, "dd/mm/yyyy", true},
    {"Pagto", "DATA_BAIXA", 392, 50, false, "dd/mm/yyyy", false},
    {"Abt.", "SALDO", 444, 52, true, ",0.00", true},
    {"Sit.", "SITUACAO", 500, 16, false, "", true},
    {"Atraso/Adiant.", "", 518, 104, false, "", false},
    {"Juros", "ACRESCIMO", 624, 44, true, ",0.00", false},
    {"Desc.", "DESCONTO", 672, 44, true, ",0.00", false},
};
// The captions of the titles section's own header.
const char *const CabecalhoTitulo[][2] = {
    {"Título", ""}, {"Agente", ""},     {"Emissão", ""},   {"Espécie", ""}, {"Valor", "Original"},
    {"Liquidado", ""}, {"Vencto", ""},  {"Liquidação", ""}, {"Aberto", ""}, {"Sit.", ""},
    {"Atraso/Adiant.", ""}, {"Juros", ""}, {"Desc.", ""},
};

// Paired by index with CabecalhoCheque in the same way, again with one empty field name, for
// lbAtrasoCheque. The last flag has no effect here, as only the loop over the title columns reads
// it.
constexpr TColunaAnalise ColunasCheque[] = {
    {"Banco", "CODIGO_BANCO", 0, 30, true, "", false},
    {"N.Cheque", "NUMERO_CHEQUE", 34, 50, false, "", false},
    {"Agente", "CODIGO_REPRESENTANTE", 86, 34, true, "", false},
    {"Emissão", "VENCIMENTO_ORIGINAL", 124, 50, false, "dd/mm/yyyy", false},
    {"Valor", "VALOR", 176, 54, true, ",0.00", false},
    {"Vencimento", "VENCIMENTO", 234, 52, false, "dd/mm/yyyy", false},
    {"Pagamento", "DATA_LIQUIDACAO", 288, 52, false, "dd/mm/yyyy", false},
    {"Saldo", "VALOR_LIQUIDO", 342, 54, true, ",0.00", false},
    {"Situação", "SITUACAO", 400, 36, false, "", false},
    {"Atraso/Adiant.", "", 438, 124, false, "", false},
    {"Juros", "ACRESCIMO", 566, 50, true, ",0.00", false},
    {"Desc.", "DESCONTO", 620, 50, true, ",0.00", false},
};
// Captions for the cheque section's own header, with an optional second line. They may differ from
// the column's Titulo, which is used on the page's column header: "Sit." here stands over the
// column titled "Situação" there.
const char *const CabecalhoCheque[][2] = {
    {"Banco", ""},     {"N.Cheque", ""},  {"Agente", ""}, {"Emissão", ""},
    {"Valor", "Original"}, {"Vencimento", ""}, {"Pagamento", ""}, {"Saldo", ""},
    {"Sit.", ""},      {"Atraso/Adiant.", ""}, {"Juros", ""}, {"Desc.", ""},
};

QString ValorAnalise(double v)
{
    return FormatFloat(MascaraValorAnalise, v);
}

} // namespace

TF_Rel_Analise_Credito_Tormo::TF_Rel_Analise_Credito_Tormo(TComponent *owner)
    : TF_Relatorio_Default(owner)
{
}

// Sets the report title once and copies it into the visible heading, so the two cannot differ.
void TF_Rel_Analise_Credito_Tormo::FormCreate(TObject *)
{
    QuickRep->SetReportTitle(QStringLiteral("Informações para Análise de Crédito"));
    QRLabel1->SetCaption(QuickRep->ReportTitle());
}

// Creates a label in the report's small font, owned by the form and placed on the given band.
// Callers that pass an empty text keep the returned pointer and set the caption later, from
// Prepara or from a band's BeforePrint.
TQRLabel *TF_Rel_Analise_Credito_Tormo::Rotulo(TQRCustomBand *banda, double x, double y,
                                               double largura, const QString &texto,
                                               bool negrito, TAlignment alinhamento)
{
    auto *l = new TQRLabel(this);
    l->SetParent(banda);
    l->SetBounds(x, y, largura, 13);
    l->SetCaption(texto);
    l->SetAlignment(alinhamento);
    l->Font()->SetSize(FonteAnalise);
    if (negrito)
        l->Font()->SetStyle(fsBold);
    return l;
}

// Creates a data-bound cell of the same height and font as Rotulo. The data set may be null at
// this point: Monta passes none and binds the cells of the title and cheque bands near its end.
TQRDBText *TF_Rel_Analise_Credito_Tormo::Campo(TQRCustomBand *banda, TDataSet *dados, double x,
                                               double y, double largura, const QString &campo,
                                               const QString &mascara, TAlignment alinhamento)
{
    auto *t = new TQRDBText(this);
    t->SetParent(banda);
    t->SetBounds(x, y, largura, 13);
    t->SetDataSet(dados);
    t->SetDataField(campo);
    t->SetMask(mascara);
    t->SetAlignment(alinhamento);
    t->Font()->SetSize(FonteAnalise);
    return t;
}

// Connects the report to the parameter window, which must stay alive while the report prints
// because the handlers read its queries through P.
void TF_Rel_Analise_Credito_Tormo::Prepara(TF_Relatorio_Analise_Credito_Tormo *parametros)
{
    // P has to be set before Monta, which takes the queries and the occurrence check box from it.
    P = parametros;
    // The bands are built only once; a second build would add a second set of bands to the same
    // report. It must also come before the captions below, since lbPeriodo and lbTitulos are
    // created there.
    if (!FMontado)
        Monta();
    QuickRep->SetDataSet(P->Q_Cliente);
    lbPeriodo->SetCaption(QStringLiteral(" Período da Consulta: - ") +
                          DateToStr(P->DateEdit1->Date()) + QStringLiteral(" a ") +
                          DateToStr(P->DateEdit2->Date()));
    const QString escolha = P->SituacaoEscolhida();
    // Any choice other than "A" or "L" is shown as all titles.
    lbTitulos->SetCaption(escolha == u"A"   ? QStringLiteral("Títulos: - Abertos")
                          : escolha == u"L" ? QStringLiteral("Títulos: - Pagos")
                                            : QStringLiteral("Títulos: - Todos"));
}

// Creates the bands in code, then binds the queries and attaches the handlers that compute while
// printing. Labels that a handler needs are kept either in members or in the handler's captures.
void TF_Rel_Analise_Credito_Tormo::Monta()
{
    FMontado = true;
    TQuickRep *rep = QuickRep;
    auto banda = [this, rep](TQRBandType tipo, double altura) {
        auto *b = new TQRBand(this);
        b->SetBandType(tipo);
        b->SetParentReport(rep);
        b->SetHeight(altura);
        return b;
    };
    auto linhaHorizontal = [this](TQRCustomBand *b, double y) {
        auto *l = new TQRShape(this);
        l->SetParent(b);
        l->SetShape(qrsHorLine);
        l->SetBounds(0, y, b->Width(), 3);
    };

    // Every run starts from zero, so printing the same report again does not add to the earlier
    // totals. The base form's handler is called explicitly first, as this function takes the
    // event's place.
    rep->BeforePrint = [this](TObject *s, bool &imprime) {
        F_Relatorio_DefaultBeforePrint(s, imprime);
        Chave_Anterior.clear();
        ChequeAnterior.clear();
        contador = prazo = 0;
        Total_Titulos = Total_Titulos_Vencidos = Total_Aberto_Titulos = Titulos_A_Vencer = 0;
        total_vencer = total_vencido = saldo_total = 0;
        Cheques_Aberto = Cheques_Vencidos = Cheques_A_Vencer = 0;
        Secao = 0;
    };

    // Column header: the period, then the captions of the section in progress.
    TQRBand *colunas = banda(rbColumnHeader, 30);
    lbPeriodo = Rotulo(colunas, 0, 2, 500, QString(), true);
    for (const TColunaAnalise &c : ColunasTitulo)
        FCaptionsTitulo.push_back(Rotulo(colunas, c.X, 16, c.Largura, QString::fromUtf8(c.Titulo),
                                         true, c.Direita ? taRightJustify : taLeftJustify));
    for (const TColunaAnalise &c : ColunasCheque)
        FCaptionsCheque.push_back(Rotulo(colunas, c.X, 16, c.Largura, QString::fromUtf8(c.Titulo),
                                         true, c.Direita ? taRightJustify : taLeftJustify));
    // The captions appear only on a page that starts while a section is in progress: 1 for titles,
    // 2 for cheques. With Secao at 0 both sets are hidden and just the period shows, since the
    // section's own header prints its captions.
    colunas->BeforePrint = [this](TObject *, bool &) {
        for (TQRPrintable *p : FCaptionsTitulo)
            p->SetEnabled(Secao == 1);
        for (TQRPrintable *p : FCaptionsCheque)
            p->SetEnabled(Secao == 2);
    };

    // The customer block, once (the report runs over the customer's row).
    TQRBand *cliente = banda(rbDetail, 92);
    cliente->Frame().DrawTop = cliente->Frame().DrawBottom = true;
    cliente->Frame().DrawLeft = cliente->Frame().DrawRight = true;
    TQRLabel *lbCliente = Rotulo(cliente, 4, 4, 420, QString(), true);
    lbCnpj = Rotulo(cliente, 440, 4, 270, QString(), true);
    TQRLabel *lbFantasia = Rotulo(cliente, 4, 18, 420, QString());
    TQRLabel *lbPraca = Rotulo(cliente, 440, 18, 270, QString());
    TQRLabel *lbEndereco = Rotulo(cliente, 4, 32, 330, QString());
    TQRLabel *lbNumero = Rotulo(cliente, 340, 32, 90, QString());
    TQRLabel *lbBairro = Rotulo(cliente, 440, 32, 270, QString());
    lbRegiao = Rotulo(cliente, 4, 46, 420, QString());
    TQRLabel *lbFone = Rotulo(cliente, 440, 46, 130, QString());
    TQRLabel *lbFax = Rotulo(cliente, 580, 46, 130, QString());
    lbSituacao = Rotulo(cliente, 4, 60, 420, QString(), true);
    TQRLabel *lbPrazo = Rotulo(cliente, 440, 60, 270, QString());
    TQRLabel *lbLimite = Rotulo(cliente, 4, 74, 300, QString());
    TQRLabel *lbPedido = Rotulo(cliente, 440, 74, 270, QString());
    // Captures the label pointers by value because the local variables are gone by the time the
    // band prints. P is read through the form at print time, so the captions follow the window
    // given last to Prepara.
    cliente->BeforePrint = [=, this](TObject *, bool &) {
        TDataSet *c = P->Q_Cliente;
        const auto texto = [c](const char *campo) {
            return c->FieldByName(QLatin1String(campo))->AsString();
        };
        lbCliente->SetCaption(QStringLiteral("Cliente: ") + texto("NOME_CLIENTE"));
        QString cnpj = texto("CGC");
        try {
            FormataCNPJ(cnpj);
        } catch (const EConvertError &) {
            // A customer without a tax number shows it as it is.
        }
        lbCnpj->SetCaption(QStringLiteral("CNPJ: ") + cnpj);
        lbFantasia->SetCaption(QStringLiteral("Fantasia: ") + texto("NOME_FANTAZIA"));
        lbPraca->SetCaption(QStringLiteral("Praça: ") + texto("CIDADE"));
        lbEndereco->SetCaption(QStringLiteral("Endereço: ") + texto("ENDERECO"));
        lbNumero->SetCaption(QStringLiteral("Nº:") + texto("NUMERO"));
        lbBairro->SetCaption(QStringLiteral("Bairro: ") + texto("BAIRRO"));
        TDataSet *r = P->Q_Representante;
        // Only the first region row is used, and with no rows the label stays "Região: " without a
        // value.
        r->First();
        lbRegiao->SetCaption(
            QStringLiteral("Região: ") +
            (r->IsEmpty() ? QString()
                          : r->FieldByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->AsString() +
                                u' ' + r->FieldByName(QStringLiteral("NOME_REGIAO"))->AsString()));
        lbFone->SetCaption(QStringLiteral("Fone: ") + texto("FONE"));
        lbFax->SetCaption(QStringLiteral("Fax: ") + texto("FAX"));
        // Trimming makes a situation made only of spaces count as missing, so it also prints as
        // "NADA CONSTA".
        const QString situacao = texto("SITUACAO_CLIENTE").trimmed();
        lbSituacao->SetCaption(QStringLiteral("Situação:") +
                               (situacao.isEmpty() ? QStringLiteral("NADA CONSTA") : situacao));
        lbPrazo->SetCaption(QStringLiteral("Prazo:") + texto("DESCRICAO_SITUACAO"));
        lbLimite->SetCaption(
            QStringLiteral("Limite Crédito:") +
            FormatFloat(MascaraLimiteAnalise, c->FieldByName(QStringLiteral("LIMITE_CREDITO"))->AsFloat()));
        lbPedido->SetCaption(
            QStringLiteral("Limite Pedido:") +
            FormatFloat(MascaraLimiteAnalise, c->FieldByName(QStringLiteral("LIMITE_PEDIDO"))->AsFloat()));
    };

    // ---- Titles ----
    TQRBand *cabTitulo = banda(rbGroupHeader, 44);
    Rotulo(cabTitulo, 0, 2, 300, QStringLiteral("HISTÓRICO DA MOVIMENTAÇÃO"), true);
    Rotulo(cabTitulo, 0, 14, 200, QStringLiteral("Títulos a Receber"), true);
    lbTitulos = Rotulo(cabTitulo, 300, 14, 200, QString(), true);
    for (size_t i = 0; i < std::size(ColunasTitulo); ++i) {
        const TColunaAnalise &c = ColunasTitulo[i];
        const TAlignment a = c.Direita ? taRightJustify : taLeftJustify;
        Rotulo(cabTitulo, c.X, 26, c.Largura, QString::fromUtf8(CabecalhoTitulo[i][0]), true, a);
        // A second caption line is created only where the table has a text for it, as with "Valor"
        // over "Original".
        if (*CabecalhoTitulo[i][1])
            Rotulo(cabTitulo, c.X, 34, c.Largura, QString::fromUtf8(CabecalhoTitulo[i][1]), true,
                   a);
    }
    auto *titulos = new TQRSubDetail(this);
    titulos->SetParentReport(rep);
    titulos->SetHeight(13);
    // An empty title query prints no detail line, unlike the occurrences section, which is set to
    // print even when empty.
    titulos->SetPrintIfEmpty(false);
    titulos->SetHeaderBand(cabTitulo);
    for (const TColunaAnalise &c : ColunasTitulo) {
        const TAlignment a = c.Direita ? taRightJustify : taLeftJustify;
        // The column without a field gets a plain label, because its text is computed from two
        // fields, ATRASO and SITUACAO, in the band's BeforePrint.
        if (!*c.Campo) {
            lbAtrasoTitulo = Rotulo(titulos, c.X, 0, c.Largura, QString(), false, a);
            continue;
        }
        TQRDBText *t = Campo(titulos, nullptr, c.X, 0, c.Largura, QString::fromUtf8(c.Campo),
                             QString::fromUtf8(c.Mascara), a);
        // Remembers the cells that belong to the title itself, so that the handler can hide them
        // on the title's further rows. The other cells, such as "Liquidado" and "Juros", print on
        // every row.
        if (c.DoTitulo)
            FColunasTitulo.push_back(t);
    }
    TQRBand *rodTitulo = banda(rbGroupFooter, 46);
    linhaHorizontal(rodTitulo, 0);
    Rotulo(rodTitulo, 0, 4, 60, QStringLiteral("Totais"), true);
    Rotulo(rodTitulo, 80, 4, 100, QStringLiteral("Títulos Vencidos:"), true);
    lbVencidos = Rotulo(rodTitulo, 180, 4, 80, QString(), true, taRightJustify);
    Rotulo(rodTitulo, 280, 4, 100, QStringLiteral("Títulos a Vencer:"), true);
    lbAVencer = Rotulo(rodTitulo, 380, 4, 80, QString(), true, taRightJustify);
    Rotulo(rodTitulo, 480, 4, 120, QStringLiteral("Total Aberto Títulos:"), true);
    lbAbertoTitulos = Rotulo(rodTitulo, 600, 4, 116, QString(), true, taRightJustify);
    Rotulo(rodTitulo, 0, 22, 400, QStringLiteral("Situação: A - Aberto     L - Liquidado"));
    titulos->SetFooterBand(rodTitulo);

    // ---- Cheques ----
    TQRBand *cabCheque = banda(rbGroupHeader, 44);
    Rotulo(cabCheque, 0, 6, 300, QStringLiteral("Cheques Pré-Datados"), true);
    for (size_t i = 0; i < std::size(ColunasCheque); ++i) {
        const TColunaAnalise &c = ColunasCheque[i];
        const TAlignment a = c.Direita ? taRightJustify : taLeftJustify;
        Rotulo(cabCheque, c.X, 24, c.Largura, QString::fromUtf8(CabecalhoCheque[i][0]), true, a);
        if (*CabecalhoCheque[i][1])
            Rotulo(cabCheque, c.X, 32, c.Largura, QString::fromUtf8(CabecalhoCheque[i][1]), true,
                   a);
    }
    auto *cheques = new TQRSubDetail(this);
    cheques->SetParentReport(rep);
    cheques->SetHeight(13);
    cheques->SetPrintIfEmpty(false);
    cheques->SetHeaderBand(cabCheque);
    for (const TColunaAnalise &c : ColunasCheque) {
        const TAlignment a = c.Direita ? taRightJustify : taLeftJustify;
        if (!*c.Campo)
            lbAtrasoCheque = Rotulo(cheques, c.X, 0, c.Largura, QString(), false, a);
        else
            Campo(cheques, nullptr, c.X, 0, c.Largura, QString::fromUtf8(c.Campo),
                  QString::fromUtf8(c.Mascara), a);
    }
    TQRBand *rodCheque = banda(rbGroupFooter, 64);
    linhaHorizontal(rodCheque, 0);
    Rotulo(rodCheque, 0, 4, 110, QStringLiteral("Cheques Vencidos:"), true);
    lbChequesVencidos = Rotulo(rodCheque, 110, 4, 80, QString(), true, taRightJustify);
    Rotulo(rodCheque, 220, 4, 110, QStringLiteral("Cheques a Vencer:"), true);
    lbChequesAVencer = Rotulo(rodCheque, 330, 4, 80, QString(), true, taRightJustify);
    Rotulo(rodCheque, 460, 4, 130, QStringLiteral("Total Aberto Cheques:"), true);
    lbTotalAbertoCheques = Rotulo(rodCheque, 590, 4, 126, QString(), true, taRightJustify);
    Rotulo(rodCheque, 0, 20, 500,
           QStringLiteral("Situação: A - Aberto     L - Liquidado     D - Devolução"));
    Rotulo(rodCheque, 0, 40, 60, QStringLiteral("Totais"), true);
    Rotulo(rodCheque, 80, 40, 90, QStringLiteral("Total Vencidos:"), true);
    lbTotalVencidos = Rotulo(rodCheque, 170, 40, 90, QString(), true, taRightJustify);
    Rotulo(rodCheque, 280, 40, 90, QStringLiteral("Total a Vencer:"), true);
    lbTotalAVencer = Rotulo(rodCheque, 370, 40, 90, QString(), true, taRightJustify);
    Rotulo(rodCheque, 480, 40, 90, QStringLiteral("Total Aberto:"), true);
    lbTotalAberto = Rotulo(rodCheque, 570, 40, 146, QString(), true, taRightJustify);
    cheques->SetFooterBand(rodCheque);

    // ---- The average delay ----
    auto *media = new TQRSubDetail(this);
    media->SetParentReport(rep);
    media->SetHeight(24);
    lbAtrasoMedio = Rotulo(media, 0, 6, 500, QString(), true);

    // ---- Occurrences ----
    TQRBand *cabOcorrencia = banda(rbGroupHeader, 22);
    Rotulo(cabOcorrencia, 0, 6, 300, QStringLiteral("OCORRÊNCIAS NO PERÍODO"), true);
    auto *ocorrencias = new TQRSubDetail(this);
    ocorrencias->SetParentReport(rep);
    ocorrencias->SetHeight(28);
    ocorrencias->SetHeaderBand(cabOcorrencia);
    // The line prints even without rows, so its handler has to deal with an empty query.
    ocorrencias->SetPrintIfEmpty(true);
    TQRLabel *lbOcorrencia = Rotulo(ocorrencias, 0, 0, 716, QString());
    lbOcorrencia->SetWordWrap(true);
    lbOcorrencia->SetAutoStretch(true);

    // Data sets and handlers (the window's queries exist before the report is made).
    TF_Relatorio_Analise_Credito_Tormo *p = P;
    titulos->SetDataSet(p->Q_Titulo);
    cheques->SetDataSet(p->Q_Cheque);
    ocorrencias->SetDataSet(p->Q_Ocorrencia);
    for (TQRCustomBand *b : {static_cast<TQRCustomBand *>(titulos)})
        for (int i = 0; i < b->PrintableCount(); ++i)
            if (auto *t = dynamic_cast<TQRDBText *>(b->Printables(i)))
                t->SetDataSet(p->Q_Titulo);
    // Binds the cells that were created without a data set. Plain labels share the band, so the
    // cast picks out the data-bound ones.
    for (int i = 0; i < cheques->PrintableCount(); ++i)
        if (auto *t = dynamic_cast<TQRDBText *>(cheques->Printables(i)))
            t->SetDataSet(p->Q_Cheque);
    ocorrencias->SetEnabled(p->CheckBox_Ocorrencia->Checked());
    cabOcorrencia->SetEnabled(p->CheckBox_Ocorrencia->Checked());

    // The section number stays 0 while a group header prints and changes only after it, so the
    // page's column header does not repeat captions that the group header is about to show. The
    // footers set it back to 0 once printed.
    const auto entraSecao = [this](TObject *, bool &) { Secao = 0; };
    cabTitulo->BeforePrint = entraSecao;
    cabCheque->BeforePrint = entraSecao;
    cabTitulo->AfterPrint = [this](TObject *, bool) { Secao = 1; };
    cabCheque->AfterPrint = [this](TObject *, bool) { Secao = 2; };
    rodTitulo->AfterPrint = [this](TObject *, bool) { Secao = 0; };
    rodCheque->AfterPrint = [this](TObject *, bool) { Secao = 0; };

    // Runs once per row of the title query. A title may span several rows, which must arrive next
    // to each other, because only the previous key is compared.
    titulos->BeforePrint = [this, titulos](TObject *, bool &) {
        TDataSet *t = P->Q_Titulo;
        const QString chave = t->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsString();
        const bool primeira = chave != Chave_Anterior;
        Chave_Anterior = chave;
        // Title columns are blank on the second and later rows of the same title, and the top
        // border is drawn only on the first, so the rows read as one framed block.
        for (TQRPrintable *c : FColunasTitulo)
            c->SetEnabled(primeira);
        titulos->Frame().DrawTop = primeira;
        titulos->Frame().DrawLeft = titulos->Frame().DrawRight = true;
        const QVariant atraso = t->FieldByName(QStringLiteral("ATRASO"))->Value();
        lbAtrasoTitulo->SetCaption(orlex::collection::TextoAtraso(
            atraso, t->FieldByName(QStringLiteral("SITUACAO"))->AsString(), false));
        // SALDO is added only on a title's first row. A title with a balance of 300 spread over
        // three rows therefore adds 300 to the totals, not 900.
        if (primeira) {
            const double saldo = t->FieldByName(QStringLiteral("SALDO"))->AsFloat();
            Total_Aberto_Titulos += saldo;
            // Compares whole days, so a title due today still counts as falling due, not as
            // overdue. Each balance goes to exactly one side, which keeps overdue plus falling due
            // equal to the open total.
            if (DateOf(t->FieldByName(QStringLiteral("DATA_VENCIMENTO"))->AsDateTime()) < Date())
                Total_Titulos_Vencidos += saldo;
            else
                Titulos_A_Vencer += saldo;
        }
        // The average counts rows, not titles: every row adds one, even with a null delay, which
        // adds no days. Early payments subtract, and part days are cut toward zero, so 5, -2 and
        // null give 3 days over 3 rows.
        ++contador;
        prazo += atraso.isNull() ? 0 : int(atraso.toDouble());
    };
    rodTitulo->BeforePrint = [this](TObject *, bool &) {
        lbVencidos->SetCaption(ValorAnalise(Total_Titulos_Vencidos));
        lbAVencer->SetCaption(ValorAnalise(Titulos_A_Vencer));
        lbAbertoTitulos->SetCaption(ValorAnalise(Total_Aberto_Titulos));
    };
    cheques->BeforePrint = [this](TObject *, bool &) {
        TDataSet *c = P->Q_Cheque;
        // Set before the repeated-key test below, because a further row of the same cheque still
        // prints its own delay.
        lbAtrasoCheque->SetCaption(orlex::collection::TextoAtraso(
            c->FieldByName(QStringLiteral("ATRASO"))->Value(),
            c->FieldByName(QStringLiteral("SITUACAO"))->AsString(), true));
        const QString chave = c->FieldByName(QStringLiteral("SEQUENCIAL_CHEQUE_PRE"))->AsString();
        // As with titles, a cheque's open amount is counted once, on the first of its adjacent
        // rows; the key must be stored before the next row is compared.
        if (chave == ChequeAnterior)
            return;
        ChequeAnterior = chave;
        const double aberto = c->FieldByName(QStringLiteral("VALOR_ABERTO"))->AsFloat();
        Cheques_Aberto += aberto;
        if (DateOf(c->FieldByName(QStringLiteral("VENCIMENTO"))->AsDateTime()) < Date())
            Cheques_Vencidos += aberto;
        else
            Cheques_A_Vencer += aberto;
    };
    rodCheque->BeforePrint = [this](TObject *, bool &) {
        lbChequesVencidos->SetCaption(ValorAnalise(Cheques_Vencidos));
        lbChequesAVencer->SetCaption(ValorAnalise(Cheques_A_Vencer));
        lbTotalAbertoCheques->SetCaption(FormatFloat(MascaraLimiteAnalise, Cheques_Aberto));
        // Joins both sections, which works because the title totals are left untouched after their
        // own footer. With 200 overdue in titles and 50 in cheques, the overdue total reads 250.
        total_vencido = Total_Titulos_Vencidos + Cheques_Vencidos;
        total_vencer = Titulos_A_Vencer + Cheques_A_Vencer;
        saldo_total = Total_Aberto_Titulos + Cheques_Aberto;
        lbTotalVencidos->SetCaption(ValorAnalise(total_vencido));
        lbTotalAVencer->SetCaption(ValorAnalise(total_vencer));
        lbTotalAberto->SetCaption(ValorAnalise(saldo_total));
    };
    media->BeforePrint = [this](TObject *, bool &) {
        lbAtrasoMedio->SetCaption(
            QStringLiteral("Atraso médio de pagamento no período: ") +
            (prazo < 1 || contador == 0 ? QStringLiteral(" - ")
                                        : ValorAnalise(std::fabs(double(prazo) / contador))));
    };
    // Clears just the two counters of the average; the money totals stay until the next run
    // starts.
    media->AfterPrint = [this](TObject *, bool) { contador = prazo = 0; };
    ocorrencias->BeforePrint = [this, lbOcorrencia](TObject *, bool &) {
        TDataSet *o = P->Q_Ocorrencia;
        // Clears the caption so that the empty line does not show text left from an earlier print.
        if (o->IsEmpty()) {
            lbOcorrencia->SetCaption(QString());
            return;
        }
        lbOcorrencia->SetCaption(
            DateToStr(o->FieldByName(QStringLiteral("DATA"))->AsDateTime()) +
            QStringLiteral(" - ") + o->FieldByName(QStringLiteral("HISTORICO"))->AsString());
    };
}
