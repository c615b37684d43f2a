<?xml version="1.0" encoding="UTF-8"?>
<!-- A Word document's sources as the map's bibliography sources. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:b="http://schemas.openxmlformats.org/officeDocument/2006/bibliography"
    exclude-result-prefixes="b">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <!-- Word's element name and our field name, "|word=ours|". -->
  <xsl:variable name="fields" select="concat('|Title=title|ShortTitle=shorttitle|Year=year|Month=month|Day=day',
      '|City=city|StateProvince=stateprovince|State=stateprovince|CountryRegion=country|Publisher=publisher',
      '|Edition=edition|Volume=volume|NumberVolumes=numbervolumes|Pages=pages|JournalName=journalname',
      '|Issue=issue|URL=url|InternetSiteTitle=internetsitetitle|ProductionCompany=productioncompany',
      '|YearAccessed=yearaccessed|MonthAccessed=monthaccessed|Medium=medium|StandardNumber=standardnumber',
      '|Comments=comments|Version=version|')"/>
  <xsl:variable name="roles" select="'|Author|Director|Editor|Performer|ProducerName|Translator|Writer|'"/>
  <!-- Kinds the map has no form for are kept as plain sources, so their
       citations still find them. -->
  <xsl:variable name="kinds" select="'|Book|JournalArticle|InternetSite|Film|'"/>

  <xsl:template match="/">
    <TQDocument3>
      <bibliographysources>
        <bibliographysources.list>
          <xsl:apply-templates select="/b:Sources/b:Source"/>
        </bibliographysources.list>
      </bibliographysources>
    </TQDocument3>
  </xsl:template>

  <xsl:template match="b:Source">
    <xsl:variable name="type" select="normalize-space(b:SourceType)"/>
    <source>
      <xsl:attribute name="n">
        <xsl:choose>
          <xsl:when test="$type != '' and contains($kinds, concat('|', $type, '|'))"><xsl:value-of select="$type"/></xsl:when>
          <xsl:otherwise>Misc</xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
      <properties.list>
        <p n="source.id" v="{b:Tag}"/>
        <xsl:for-each select="*[namespace-uri() = namespace-uri(..)]">
          <xsl:variable name="ours"
              select="substring-before(substring-after($fields, concat('|', local-name(), '=')), '|')"/>
          <xsl:if test="$ours != '' and string(.) != ''">
            <p n="source.{$ours}" v="{.}"/>
          </xsl:if>
        </xsl:for-each>
        <xsl:for-each select="b:Author/*[contains($roles, concat('|', local-name(), '|'))]">
          <persons n="{local-name()}">
            <persons.list>
              <xsl:for-each select="b:NameList/b:Person">
                <person>
                  <properties.list>
                    <xsl:if test="b:Last != ''"><p n="person.lastName" v="{b:Last}"/></xsl:if>
                    <xsl:if test="b:First != ''"><p n="person.firstName" v="{b:First}"/></xsl:if>
                    <xsl:if test="b:Middle != ''"><p n="person.middleName" v="{b:Middle}"/></xsl:if>
                  </properties.list>
                </person>
              </xsl:for-each>
              <!-- An organisation is one person by its name. -->
              <xsl:for-each select="b:Corporate[. != '']">
                <person><properties.list><p n="person.lastName" v="{.}"/></properties.list></person>
              </xsl:for-each>
            </persons.list>
          </persons>
        </xsl:for-each>
        <xsl:for-each select="b:Distributor[. != '']">
          <persons n="Distributor">
            <persons.list>
              <person><properties.list><p n="person.lastName" v="{.}"/></properties.list></person>
            </persons.list>
          </persons>
        </xsl:for-each>
      </properties.list>
    </source>
  </xsl:template>
</xsl:stylesheet>
