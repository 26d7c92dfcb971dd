/*
 * Fits the printed list of receivable titles to a dataset the caller has already opened: it binds
 * the report, writes the heading from the arguments and walks the rows once for the totals. It
 * runs no query, so the rows are those the dataset holds at that moment.
 */
#include "receivables/U_Relatorio_Titulo_Receber_Lista.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

ORLEX_HANDLERS(TF_Relatorio_Titulo_Receber_Lista)

void TF_Relatorio_Titulo_Receber_Lista::Prepara(TDataSet *lista, bool abertos, bool liquidados,
                                                bool vencidos, const QString &empresa,
                                                const QString &usuario)
{
    QuickRep->SetDataSet(lista);
    // Binds every data text the form owns, so one added to the design later needs no code here.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *texto = dynamic_cast<TQRDBText *>(Components(i)))
            texto->SetDataSet(lista);
    QRLabel1->SetCaption(QStringLiteral("Listagem de Títulos a Receber"));
    const auto marca = [](bool ligado, const QString &texto) {
        return (ligado ? QStringLiteral("(X) ") : QStringLiteral("( ) ")) + texto;
    };
    QRLabelAbertos->SetCaption(marca(abertos, QStringLiteral("Abertos")));
    QRLabelLiquidados->SetCaption(marca(liquidados, QStringLiteral("Liquidados")));
    QRLabelVencidos->SetCaption(marca(vencidos, QStringLiteral("Vencidos")));
    QRLabelEmpresa->SetCaption(QStringLiteral("Empresa: ") + empresa);
    QRLabelUsuario->SetCaption(QStringLiteral("Usuário: ") + usuario);
    // The sums of the three value columns, over every listed title.
    double valor = 0, recebido = 0, atualizado = 0;
    // The walk moves the caller's own cursor, so the row is remembered and controls are disabled
    // to keep attached grids from scrolling along. GotoBookmark comes before EnableControls, so
    // they wake up on the original row.
    const TBookmark linha = lista->GetBookmark();
    lista->DisableControls();
    for (lista->First(); !lista->Eof(); lista->Next()) {
        valor += lista->FieldByName(QStringLiteral("VALOR"))->AsFloat();
        recebido += lista->FieldByName(QStringLiteral("VALOR_RECEBIDO_GRID"))->AsFloat();
        atualizado += lista->FieldByName(QStringLiteral("VALOR_ATUALIZADO"))->AsFloat();
    }
    lista->GotoBookmark(linha);
    lista->EnableControls();
    const QString formato = QStringLiteral("##,##0.00");
    QRLabelTotalValor->SetCaption(FormatFloat(formato, valor));
    QRLabelTotalRecebido->SetCaption(FormatFloat(formato, recebido));
    QRLabelTotalAtualizado->SetCaption(FormatFloat(formato, atualizado));
}
