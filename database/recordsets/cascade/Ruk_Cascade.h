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

// The signature of the deletes by one key: `key` is the record, or the
// parent of the records, that the delete selects (the comment after each
// declaration says of what kind).
using OneKeyDelete = int(Ruk_CGrid& caller, int32_t key, Ruk_CQueryParameter& qp,
                         int keepMainRecord);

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
OneKeyDelete DeleteConfiguration;  // key: configuration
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
OneKeyDelete DeleteDimension;            // key: variable
OneKeyDelete DeleteSymbolsFromPOU;       // key: POU
OneKeyDelete DeleteSymbolsFromResource;  // key: resource
// The variable, then its dimension rows; the result is the variable's.
OneKeyDelete DeleteSymbols;  // key: variable
// The variables of group `group` in resource `resource`.
int DeleteSymbolsFromGroup(Ruk_CGrid& caller, int32_t group, int32_t resource,
                           Ruk_CQueryParameter& qp, int keepMainRecord);
OneKeyDelete DeleteParameters;  // key: parameter
// Runs without a data server: its messages always show.
OneKeyDelete DeleteParametersFromPOU;         // key: POU
OneKeyDelete DeleteFieldsInStructure;         // key: field
OneKeyDelete DeleteFieldsForStructure;        // key: structure
OneKeyDelete DeleteDefinitionType;            // key: definition type
OneKeyDelete DeleteDefinedWords;              // key: defined word
OneKeyDelete DeleteZamNetwork;                // key: Zam network
OneKeyDelete DeleteConnection;                // key: connection
OneKeyDelete DeleteConnectionFromConfig;      // key: configuration
OneKeyDelete DeleteConnectionFromZamNetwork;  // key: Zam network
// Deletes nothing and answers 0 (the networks of the project belong to
// no configuration).
OneKeyDelete DeleteNetworkForConfig;                  // key: configuration
OneKeyDelete DeleteInstanceOfNetParameter;            // key: Zam network
OneKeyDelete DeleteInstanceOfConnectPara;             // key: connection
OneKeyDelete DeleteInstanceOfConnectParaForResource;  // key: resource
OneKeyDelete DeleteInstanceOfResNetPara;              // key: resource
OneKeyDelete DeleteInstanceOfVarNetPara;              // key: data link
OneKeyDelete DeleteExchangeData;                      // key: data link
OneKeyDelete DeleteExchangeDataForResourceLink;       // key: resource link
// The bindings of the variable, then, when there is a data server, the
// imported and exported binding variables that name it (through the
// server's deletes). Without a server the bindings go and the result is 0.
OneKeyDelete DeleteExchangeDataFromSymbols;       // key: variable
OneKeyDelete DeleteInstanceOfOemParameters;       // key: instance
OneKeyDelete DeleteIOSymbols;                     // key: variable
OneKeyDelete DeleteIOSymbolsForInstanceOFDevice;  // key: instance
OneKeyDelete DeleteInstanceOfDevice;              // key: instance
OneKeyDelete DeleteInstanceOfDeviceOfResource;    // key: resource
OneKeyDelete DeleteInstanceOfDeviceForADevice;    // key: device
// Through Ruk_CTInstanceOfDevice's operation of the same name.
OneKeyDelete DeleteInstanceOfDeviceOfResourceWithoutSymbolsUpdate;  // key: resource
OneKeyDelete DeleteBindingErrorSymbols;                             // key: variable
OneKeyDelete DeleteBindingErrorSymbolsFromGroup;                    // key: group
OneKeyDelete DeleteCodeForTarget;                                   // key: target
OneKeyDelete DeleteCodeForResourceRecord;                           // key: resource
OneKeyDelete DeleteIODeviceFromTarget;                              // key: target
OneKeyDelete DeleteInBoardList;                                     // key: device
OneKeyDelete DeleteResParaFromTarget;                               // key: target
OneKeyDelete DeleteInstanceOfResParaForPara;                        // key: parameter
OneKeyDelete DeleteInstanceOfResPara;                               // key: resource
OneKeyDelete DeleteAFunction;                                       // key: POU
OneKeyDelete DeleteTargetPOUListFromTarget;                         // key: target
OneKeyDelete DeleteTarget;                                          // key: target
OneKeyDelete DeleteNetworkListForTarget;                            // key: target
OneKeyDelete DeleteNetwork;                                         // key: network
OneKeyDelete DeleteNetworkParameters;                               // key: network
OneKeyDelete DeleteResNetParameters;                                // key: network
OneKeyDelete DeleteVarNetParameters;                                // key: network
OneKeyDelete DeleteConnectParameters;                               // key: network
OneKeyDelete DeleteInstanceOfNetParameterForAPara;                  // key: parameter
OneKeyDelete DeleteInstanceOfResNetParameterForAPara;               // key: parameter
OneKeyDelete DeleteInstanceOfVarNetParameterForAPara;               // key: parameter
OneKeyDelete DeleteInstanceOfConnectParameterForAPara;              // key: parameter
OneKeyDelete DeleteOemParameter;                                    // key: device
OneKeyDelete DeleteAnOEMParameter;                                  // key: parameter
OneKeyDelete DeleteInstanceOfOemParameterForAPara;                  // key: parameter
OneKeyDelete DeleteImportedBindingVariables;                        // key: group
OneKeyDelete DeleteImportedBindingVariable;                         // key: variable
OneKeyDelete DeleteImportedBindingGroup;                            // key: group
OneKeyDelete DeleteExportedBindingVariables;                        // key: group
OneKeyDelete DeleteExportedBindingVariable;                         // key: variable
OneKeyDelete DeleteExportedBindingGroup;                            // key: group
// The instances of exported var-net parameters of an exported variable.
OneKeyDelete DeleteInstOfExportedVarNetParas;  // key: variable
// One instance of an exported var-net parameter, by its own key.
OneKeyDelete DeleteInstOfExportedVarNetPara;  // key: instance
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
