<?xml version="1.0" encoding="UTF-8"?>
<!-- The bibliography search service's answer as the search result the
     program reads. The answer is ours to define; its form:

     <bibsearch total="25">                  total: matches of the whole search
       <record kind="Book" id="...">         kind: Book, JournalArticle, InternetSite
                                             or Film; id: the source id (optional)
         <field name="title">...</field>     one a text attribute (title, year,
                                             publisher, city, url ...)
         <person role="Author" last="..." first="..." middle="..."/>
       </record>
     </bibsearch>

     Records of other kinds are left out. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>
  <xsl:variable name="kinds" select="'|Book|JournalArticle|InternetSite|Film|'"/>
  <xsl:variable name="roles" select="'|Author|Director|Distributor|Editor|Performer|ProducerName|Translator|Writer|'"/>

  <xsl:template match="/">
    <TQDocument3>
      <searchresult>
        <properties.list>
          <p n="searchresult.recordsinsearch" v="{normalize-space(/bibsearch/@total)}"/>
        </properties.list>
        <bibsearchsources.list>
          <xsl:apply-templates select="/bibsearch/record[contains($kinds, concat('|', normalize-space(@kind), '|'))]"/>
        </bibsearchsources.list>
      </searchresult>
    </TQDocument3>
  </xsl:template>

  <xsl:template match="record">
    <source n="{normalize-space(@kind)}">
      <properties.list>
        <xsl:if test="normalize-space(@id) != ''">
          <p n="source.id" v="{normalize-space(@id)}"/>
        </xsl:if>
        <xsl:for-each select="field[normalize-space(@name) != '' and string(.) != '']">
          <p n="source.{normalize-space(@name)}" v="{.}"/>
        </xsl:for-each>
        <xsl:for-each select="person[contains($roles, concat('|', @role, '|'))]">
          <xsl:if test="not(preceding-sibling::person[@role = current()/@role])">
            <persons n="{@role}">
              <persons.list>
                <xsl:for-each select="../person[@role = current()/@role]">
                  <person>
                    <properties.list>
                      <xsl:if test="@last != ''"><p n="person.lastName" v="{@last}"/></xsl:if>
                      <xsl:if test="@first != ''"><p n="person.firstName" v="{@first}"/></xsl:if>
                      <xsl:if test="@middle != ''"><p n="person.middleName" v="{@middle}"/></xsl:if>
                    </properties.list>
                  </person>
                </xsl:for-each>
              </persons.list>
            </persons>
          </xsl:if>
        </xsl:for-each>
      </properties.list>
    </source>
  </xsl:template>
</xsl:stylesheet>
