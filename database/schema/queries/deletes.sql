-- Stored queries that only the cascading deletes use: they select the rows
-- that name a record about to be deleted.
-- Each returns the columns of the record set that reads it, in its binding
-- order.

-- @query Get boards holding a device
-- @params Device
-- The board-list rows in which the device is a member of a complex device.
SELECT [RefCpxDevice], [RefSpeDevice], [Order]
FROM [BoardList]
WHERE [RefSpeDevice] = :Device
ORDER BY [RefCpxDevice], [Order];
