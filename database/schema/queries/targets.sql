-- Stored queries of the targets: every target column, in the binding order
-- of the target record set.

-- @query Select a target
-- @params Target
SELECT [RefTarget], [Name], [TargetDescription], [CodeType], [Model], [ByteOrder],
       [AlignNumber], [MaxBlockSize], [UINT16Size], [UINT32Size], [UCHARSize], [PointerSize],
       [FirstVa], [Quantum], [EolChar], [OKReal], [OKString], [SM], [T1], [T2], [T3], [T4],
       [T5], [G1], [G2], [G3], [G4], [UserData], [SingleTextLine], [Help], [Keyword],
       [SysVarCycleDate], [SysVarCycycTime], [SysVarCyCurrent], [SysVarCyMaximum],
       [SysVarCyOverFlow], [SysVarScanCnt], [SysVarCycleCnt], [SysVarResMode], [SysVarCCExec],
       [SysVarKVBPerr], [SysVarKVBCErr], [SysVarWNGNum], [SysVarWNGarg], [SysVarResName],
       [SysVarWNGCMPTNM], [SysVarWNGCMD], [StrictAlignt], [MaxParam], [IsVelmora3], [Features]
FROM [Target]
WHERE [RefTarget] = :Target;

-- @query Get target from resource
-- @params Resources
-- The target of the configuration that holds the resource.
SELECT [RefTarget], [Name], [TargetDescription], [CodeType], [Model], [ByteOrder],
       [AlignNumber], [MaxBlockSize], [UINT16Size], [UINT32Size], [UCHARSize], [PointerSize],
       [FirstVa], [Quantum], [EolChar], [OKReal], [OKString], [SM], [T1], [T2], [T3], [T4],
       [T5], [G1], [G2], [G3], [G4], [UserData], [SingleTextLine], [Help], [Keyword],
       [SysVarCycleDate], [SysVarCycycTime], [SysVarCyCurrent], [SysVarCyMaximum],
       [SysVarCyOverFlow], [SysVarScanCnt], [SysVarCycleCnt], [SysVarResMode], [SysVarCCExec],
       [SysVarKVBPerr], [SysVarKVBCErr], [SysVarWNGNum], [SysVarWNGarg], [SysVarResName],
       [SysVarWNGCMPTNM], [SysVarWNGCMD], [StrictAlignt], [MaxParam], [IsVelmora3], [Features]
FROM [Target]
WHERE [RefTarget] IN (SELECT [Configurations].[RefTarget]
                      FROM [Resources]
                           INNER JOIN [Configurations]
                                   ON [Configurations].[RefConfiguration] = [Resources].[RefConfiguration]
                      WHERE [Resources].[RefResource] = :Resources)
ORDER BY [RefTarget];

-- @query Get target from POU
-- @params POUs
-- The target of a POU: the target of the configuration of the POU's
-- resource, and the targets that list the POU among their own POUs
-- (conversion functions and C blocks of a target).
SELECT [RefTarget], [Name], [TargetDescription], [CodeType], [Model], [ByteOrder],
       [AlignNumber], [MaxBlockSize], [UINT16Size], [UINT32Size], [UCHARSize], [PointerSize],
       [FirstVa], [Quantum], [EolChar], [OKReal], [OKString], [SM], [T1], [T2], [T3], [T4],
       [T5], [G1], [G2], [G3], [G4], [UserData], [SingleTextLine], [Help], [Keyword],
       [SysVarCycleDate], [SysVarCycycTime], [SysVarCyCurrent], [SysVarCyMaximum],
       [SysVarCyOverFlow], [SysVarScanCnt], [SysVarCycleCnt], [SysVarResMode], [SysVarCCExec],
       [SysVarKVBPerr], [SysVarKVBCErr], [SysVarWNGNum], [SysVarWNGarg], [SysVarResName],
       [SysVarWNGCMPTNM], [SysVarWNGCMD], [StrictAlignt], [MaxParam], [IsVelmora3], [Features]
FROM [Target]
WHERE [RefTarget] IN (SELECT [Configurations].[RefTarget]
                      FROM [POUs]
                           INNER JOIN [Resources] ON [Resources].[RefResource] = [POUs].[RefResource]
                           INNER JOIN [Configurations]
                                   ON [Configurations].[RefConfiguration] = [Resources].[RefConfiguration]
                      WHERE [POUs].[RefPOUs] = :POUs
                      UNION
                      SELECT [TargetPOUList].[RefTarget]
                      FROM [TargetPOUList]
                      WHERE [TargetPOUList].[RefPOU] = :POUs)
ORDER BY [RefTarget];
