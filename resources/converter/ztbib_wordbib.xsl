<?xml version="1.0" encoding="UTF-8"?>
<!-- The map's bibliography sources as the sources of a Word document. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:b="http://schemas.openxmlformats.org/officeDocument/2006/bibliography">
  <xsl:output method="xml" encoding="UTF-8" indent="no"/>

  <!-- Our field name and Word's, "|ours=word|"; fields Word has no element
       for are left out rather than making a part Word calls damaged. -->
  <xsl:variable name="fields" select="concat('|title=Title|shorttitle=ShortTitle|year=Year|month=Month|day=Day',
      '|city=City|stateprovince=StateProvince|country=CountryRegion|publisher=Publisher|edition=Edition',
      '|volume=Volume|numbervolumes=NumberVolumes|pages=Pages|journalname=JournalName|issue=Issue|url=URL',
      '|internetsitetitle=InternetSiteTitle|productioncompany=ProductionCompany|yearaccessed=YearAccessed',
      '|monthaccessed=MonthAccessed|medium=Medium|standardnumber=StandardNumber|comments=Comments|version=Version|')"/>
  <xsl:variable name="roles" select="'|Author|Director|Editor|Performer|ProducerName|Translator|Writer|'"/>

  <xsl:template match="/">
    <b:Sources>
      <xsl:apply-templates select="/*/bibliographysources/bibliographysources.list/source"/>
    </b:Sources>
  </xsl:template>

  <xsl:template match="source">
    <xsl:variable name="list" select="properties.list"/>
    <b:Source>
      <b:Tag><xsl:value-of select="$list/p[@n = 'source.id']/@v"/></b:Tag>
      <b:SourceType><xsl:value-of select="@n"/></b:SourceType>
      <xsl:variable name="people" select="$list/persons[contains($roles, concat('|', @n, '|'))][persons.list/person]"/>
      <xsl:if test="$people">
        <b:Author>
          <xsl:for-each select="$people">
            <xsl:element name="b:{@n}">
              <b:NameList>
                <xsl:for-each select="persons.list/person">
                  <b:Person>
                    <xsl:call-template name="name">
                      <xsl:with-param name="key" select="'person.lastName'"/>
                      <xsl:with-param name="element" select="'b:Last'"/>
                    </xsl:call-template>
                    <xsl:call-template name="name">
                      <xsl:with-param name="key" select="'person.firstName'"/>
                      <xsl:with-param name="element" select="'b:First'"/>
                    </xsl:call-template>
                    <xsl:call-template name="name">
                      <xsl:with-param name="key" select="'person.middleName'"/>
                      <xsl:with-param name="element" select="'b:Middle'"/>
                    </xsl:call-template>
                  </b:Person>
                </xsl:for-each>
              </b:NameList>
            </xsl:element>
          </xsl:for-each>
        </b:Author>
      </xsl:if>
      <!-- Word keeps a distributor as one line of text. -->
      <xsl:for-each select="$list/persons[@n = 'Distributor']/persons.list/person[1]">
        <b:Distributor><xsl:value-of select="properties.list/p[@n = 'person.lastName']/@v"/></b:Distributor>
      </xsl:for-each>
      <xsl:for-each select="$list/p[starts-with(@n, 'source.') and string(@v) != '']">
        <xsl:variable name="word"
            select="substring-before(substring-after($fields, concat('|', substring-after(@n, 'source.'), '=')), '|')"/>
        <xsl:if test="$word != ''">
          <xsl:element name="b:{$word}"><xsl:value-of select="@v"/></xsl:element>
        </xsl:if>
      </xsl:for-each>
    </b:Source>
  </xsl:template>

  <xsl:template name="name">
    <xsl:param name="key"/>
    <xsl:param name="element"/>
    <xsl:variable name="value" select="properties.list/p[@n = $key]/@v"/>
    <xsl:if test="string($value) != ''">
      <xsl:element name="{$element}"><xsl:value-of select="$value"/></xsl:element>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
