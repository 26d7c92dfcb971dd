// Rules of bank 399 (HSBC) for boletos: the bank's name, the nosso número's check digit,
// the free field of the bar code, the texts of the printed page and the CNAB entry points.
#pragma once

#include "banking/boleto/blCobranca.h"

class TblBanco399 : public TblRegrasBanco {
    ORLEX_CLASS(TblBanco399)
public:
    QString GetNomeBanco() override;
    QString CalcularDigitoNossoNumero(TblTitulo *ATitulo) override;
    void EscreverCampoLivre(TblTitulo *ATitulo, orlex::banking::TCampoLivre &ACampo) override;
    void FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
    bool GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa) override;
    bool LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno) override;
    // The Julian date of the bank's free field: the day of the year in three digits followed by
    // the last digit of the year (22/02/2025 gives 535, printed 0535).
    int DataJuliano(TDateTime DT);
};
