-- Elements written by an import; its columns are required.
CREATE TABLE "ImportedElements" (
    "RefElement" INTEGER NOT NULL DEFAULT 0,
    "RefOwnerElement" INTEGER NOT NULL DEFAULT 0,
    "RowType" INTEGER NOT NULL DEFAULT 0
);
