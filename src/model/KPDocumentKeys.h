/*
 * Gives other sources extern access to the PMReference pointers for document-level properties; the
 * class is only forward-declared, so a source that uses a pointer's members must also include the
 * header that defines PMReference.
 */
#pragma once

class PMReference;

// The document's own keys, registered by the first document node.
extern PMReference *p_documentTimetype;
extern PMReference *p_documentUndostatechanged;
extern PMReference *p_documentCreateddate;
extern PMReference *p_documentEditingtime;
extern PMReference *p_documentLastsaved;
extern PMReference *p_documentLastaccessed;
extern PMReference *p_documentRevision;
extern PMReference *p_documentLastprinted;
extern PMReference *p_documentCompany;
extern PMReference *p_documentComments;
extern PMReference *p_documentCategory;
extern PMReference *p_documentAuthor;
extern PMReference *p_documentLastauthor;
extern PMReference *p_documentKeywords;
extern PMReference *p_documentManager;
extern PMReference *p_documentSubject;
extern PMReference *p_documentTitle;
