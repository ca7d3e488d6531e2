// The card print: what the Imprime button of the time card does.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Asks "Deseja imprimir o cartão de ponto?"; on Yes writes the card's lines
// (LinhasCartao of what the card shows, unsaved changes included) into
// Temporario of a fresh work database (CriaArquivoTrabalho) and prints them
// with the template "Cartao.rpt", titled "Cartão de Ponto", with the
// formulas qTitulo (funcionario, "  #  MÊS: " and mesRef, the card's month)
// and qEmpresa (empresa). funcionario and empresa are the texts of the
// selector's Cbo_Funcionario and Cbo_Empresa. The work database is closed
// and deleted before it returns, also when the print fails. Changes nothing
// on the card or in the data database.
void ImprimeCartao(const QStringList& linhas, const QString& mesRef, const QString& funcionario,
                   const QString& empresa, QWidget* parent = nullptr);
