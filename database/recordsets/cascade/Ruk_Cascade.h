#pragma once
// Ruk_Cascade: the named deletes of the project database, one operation per
// kind of record that a cascade removes. They sit above the table areas:
// each knows the record-set class of the records it deletes, and the table
// classes call them from DeleteTheDependingRecord to carry a cascade on, as
// the data server does to start one. The record set given first (`caller`)
// lends its database, data server and flags; the base Ruk_CGrid knows none
// of the tables.
#include <cstdint>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_CQueryParameter.h"

namespace Ruk_Cascade {

// Each deletes the records that one stored query selects, with what
// depends on them: a record set of the kind of those records is made on
// the database of `qp` (the caller's when `qp` has none), with the
// caller's data server, and runs DeleteInfoFromSource. The
// keep-main-record argument goes down the whole cascade. 1 on success, 0
// otherwise (the failure is shown). Each runs in one transaction.
// DeletePOUs, DeleteResources, DeleteResourceLinks and DeleteGroup: mode
// 0 selects the one record of `reference`, any other mode every record of
// the parent `reference` (a resource; for DeleteResources a
// configuration).
int DeleteConfiguration(Ruk_CGrid& caller, int32_t configuration, Ruk_CQueryParameter& qp,
                        int keepMainRecord);
int DeletePOUs(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
               int keepMainRecord);
int DeleteResources(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
                    int keepMainRecord);
// Mode non-zero: the links that start or end at resource `reference`,
// then, when there is a data server, the binding groups of the resource
// with their variables (through the server's deletes). Without a server
// the links go and the result is 0.
int DeleteResourceLinks(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
                        int keepMainRecord);
int DeleteGroup(Ruk_CGrid& caller, int32_t reference, Ruk_CQueryParameter& qp, int mode,
                int keepMainRecord);
int DeleteDimension(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteSymbolsFromPOU(Ruk_CGrid& caller, int32_t pou, Ruk_CQueryParameter& qp,
                         int keepMainRecord);
int DeleteSymbolsFromResource(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                              int keepMainRecord);
// The variable, then its dimension rows; the result is the variable's.
int DeleteSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord);
// The variables of group `group` in resource `resource`.
int DeleteSymbolsFromGroup(Ruk_CGrid& caller, int32_t group, int32_t resource,
                           Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteParameters(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                     int keepMainRecord);
// Runs without a data server: its messages always show.
int DeleteParametersFromPOU(Ruk_CGrid& caller, int32_t pou, Ruk_CQueryParameter& qp,
                            int keepMainRecord);
int DeleteFieldsInStructure(Ruk_CGrid& caller, int32_t field, Ruk_CQueryParameter& qp,
                            int keepMainRecord);
int DeleteFieldsForStructure(Ruk_CGrid& caller, int32_t structure, Ruk_CQueryParameter& qp,
                             int keepMainRecord);
int DeleteDefinitionType(Ruk_CGrid& caller, int32_t type, Ruk_CQueryParameter& qp,
                         int keepMainRecord);
int DeleteDefinedWords(Ruk_CGrid& caller, int32_t define, Ruk_CQueryParameter& qp,
                       int keepMainRecord);
int DeleteZamNetwork(Ruk_CGrid& caller, int32_t zamNetwork, Ruk_CQueryParameter& qp,
                     int keepMainRecord);
int DeleteConnection(Ruk_CGrid& caller, int32_t connection, Ruk_CQueryParameter& qp,
                     int keepMainRecord);
int DeleteConnectionFromConfig(Ruk_CGrid& caller, int32_t configuration, Ruk_CQueryParameter& qp,
                               int keepMainRecord);
int DeleteConnectionFromZamNetwork(Ruk_CGrid& caller, int32_t zamNetwork, Ruk_CQueryParameter& qp,
                                   int keepMainRecord);
// Deletes nothing and answers 0 (the networks of the project belong to
// no configuration).
int DeleteNetworkForConfig(Ruk_CGrid& caller, int32_t configuration, Ruk_CQueryParameter& qp,
                           int keepMainRecord);
int DeleteInstanceOfNetParameter(Ruk_CGrid& caller, int32_t zamNetwork, Ruk_CQueryParameter& qp,
                                 int keepMainRecord);
int DeleteInstanceOfConnectPara(Ruk_CGrid& caller, int32_t connection, Ruk_CQueryParameter& qp,
                                int keepMainRecord);
int DeleteInstanceOfConnectParaForResource(Ruk_CGrid& caller, int32_t resource,
                                           Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteInstanceOfResNetPara(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                               int keepMainRecord);
int DeleteInstanceOfVarNetPara(Ruk_CGrid& caller, int32_t dataLink, Ruk_CQueryParameter& qp,
                               int keepMainRecord);
int DeleteExchangeData(Ruk_CGrid& caller, int32_t dataLink, Ruk_CQueryParameter& qp,
                       int keepMainRecord);
int DeleteExchangeDataForResourceLink(Ruk_CGrid& caller, int32_t resourceLink,
                                      Ruk_CQueryParameter& qp, int keepMainRecord);
// The bindings of the variable, then, when there is a data server, the
// imported and exported binding variables that name it (through the
// server's deletes). Without a server the bindings go and the result is 0.
int DeleteExchangeDataFromSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                                  int keepMainRecord);
int DeleteInstanceOfOemParameters(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                                  int keepMainRecord);
int DeleteIOSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteIOSymbolsForInstanceOFDevice(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                                       int keepMainRecord);
int DeleteInstanceOfDevice(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                           int keepMainRecord);
int DeleteInstanceOfDeviceOfResource(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                                     int keepMainRecord);
int DeleteInstanceOfDeviceForADevice(Ruk_CGrid& caller, int32_t device, Ruk_CQueryParameter& qp,
                                     int keepMainRecord);
// Through Ruk_CTInstanceOfDevice's operation of the same name.
int DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate(Ruk_CGrid& caller, int32_t resource,
                                                         Ruk_CQueryParameter& qp,
                                                         int keepMainRecord);
int DeleteBindingErrorSymbols(Ruk_CGrid& caller, int32_t symbol, Ruk_CQueryParameter& qp,
                              int keepMainRecord);
int DeleteBindingErrorSymbolsFromGroup(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                                       int keepMainRecord);
int DeleteCodeForTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                        int keepMainRecord);
int DeleteCodeForResourceRecord(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                                int keepMainRecord);
int DeleteIODeviceFromTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                             int keepMainRecord);
int DeleteInBoardList(Ruk_CGrid& caller, int32_t device, Ruk_CQueryParameter& qp,
                      int keepMainRecord);
int DeleteResParaFromTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                            int keepMainRecord);
int DeleteInstanceOfResParaForPara(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                                   int keepMainRecord);
int DeleteInstanceOfResPara(Ruk_CGrid& caller, int32_t resource, Ruk_CQueryParameter& qp,
                            int keepMainRecord);
int DeleteAFunction(Ruk_CGrid& caller, int32_t pou, Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteTargetPOUListFromTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                                  int keepMainRecord);
int DeleteTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteNetworkListForTarget(Ruk_CGrid& caller, int32_t target, Ruk_CQueryParameter& qp,
                               int keepMainRecord);
int DeleteNetwork(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteNetworkParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                            int keepMainRecord);
int DeleteResNetParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                           int keepMainRecord);
int DeleteVarNetParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                           int keepMainRecord);
int DeleteConnectParameters(Ruk_CGrid& caller, int32_t network, Ruk_CQueryParameter& qp,
                            int keepMainRecord);
int DeleteInstanceOfNetParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                         Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteInstanceOfResNetParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                            Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteInstanceOfVarNetParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                            Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteInstanceOfConnectParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                             Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteOemParameter(Ruk_CGrid& caller, int32_t device, Ruk_CQueryParameter& qp,
                       int keepMainRecord);
int DeleteAnOEMParameter(Ruk_CGrid& caller, int32_t parameter, Ruk_CQueryParameter& qp,
                         int keepMainRecord);
int DeleteInstanceOfOemParameterForAPara(Ruk_CGrid& caller, int32_t parameter,
                                         Ruk_CQueryParameter& qp, int keepMainRecord);
int DeleteImportedBindingVariables(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                                   int keepMainRecord);
int DeleteImportedBindingVariable(Ruk_CGrid& caller, int32_t variable, Ruk_CQueryParameter& qp,
                                  int keepMainRecord);
int DeleteImportedBindingGroup(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                               int keepMainRecord);
int DeleteExportedBindingVariables(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                                   int keepMainRecord);
int DeleteExportedBindingVariable(Ruk_CGrid& caller, int32_t variable, Ruk_CQueryParameter& qp,
                                  int keepMainRecord);
int DeleteExportedBindingGroup(Ruk_CGrid& caller, int32_t group, Ruk_CQueryParameter& qp,
                               int keepMainRecord);
// The instances of exported var-net parameters of an exported variable.
int DeleteInstOfExportedVarNetParas(Ruk_CGrid& caller, int32_t variable, Ruk_CQueryParameter& qp,
                                    int keepMainRecord);
// One instance of an exported var-net parameter, by its own key.
int DeleteInstOfExportedVarNetPara(Ruk_CGrid& caller, int32_t instance, Ruk_CQueryParameter& qp,
                                   int keepMainRecord);
// Deletes run on the caller itself (the caller makes it of the class
// named), with two or three parameters; a failure shows 1040 naming the
// operation.
// Ruk_CTComplexInstList: the row of the pair.
int DeleteComplexInstanceList(Ruk_CGrid& caller, int32_t complexInstance, int32_t simpleInstance,
                              Ruk_CQueryParameter& qp, int keepMainRecord);
// Ruk_CTInstanceOfResNetPara: the values of the resource for the network.
int DeleteInstanceOfResNetParaForNetAndRes(Ruk_CGrid& caller, int32_t resource, int32_t network,
                                           Ruk_CQueryParameter& qp, int keepMainRecord);
// Ruk_CTCodeForResource: one type code of a resource.
int DeleteCodeForResource(Ruk_CGrid& caller, int32_t resource, int32_t typeCode,
                          Ruk_CQueryParameter& qp, int keepMainRecord);
// Ruk_CTTargetPOUList: one POU of a target's list (the POU goes too when
// no other target offers it).
int DeleteAPOUFromATarget(Ruk_CGrid& caller, int32_t pou, int32_t target, Ruk_CQueryParameter& qp,
                          int keepMainRecord);
// Ruk_CBindingErrorSymbols: the error row of a variable for a producer
// resource on a network.
int DeleteConsummedBindingErrorSymbols(Ruk_CGrid& caller, int32_t symbol, int32_t network,
                                       int32_t resource, Ruk_CQueryParameter& qp,
                                       int keepMainRecord);

}  // namespace Ruk_Cascade
