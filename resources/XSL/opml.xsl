<?xml version="1.0" encoding="UTF-8"?>
<!-- The exchange dialect as OPML 2.0: the document's title (else the first
     root's) heads the outline; each branch is an outline whose "text" is its
     title, its first text note's plain text "_note", its first web link
     "url" (type "link"); sub-branches nest. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tqzt="urn:zentaly:intermediate:1" exclude-result-prefixes="tqzt">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/tqzt:Zentaly">
    <opml version="2.0">
      <head>
        <title>
          <xsl:choose>
            <xsl:when test="normalize-space(tqzt:SummeryInfo/@Title) != ''">
              <xsl:value-of select="tqzt:SummeryInfo/@Title"/>
            </xsl:when>
            <xsl:otherwise>
              <xsl:value-of select="tqzt:Roots/tqzt:Branch[1]/tqzt:BranchText"/>
            </xsl:otherwise>
          </xsl:choose>
        </title>
      </head>
      <body>
        <xsl:apply-templates select="tqzt:Roots/tqzt:Branch"/>
      </body>
    </opml>
  </xsl:template>

  <xsl:template match="tqzt:Branch">
    <xsl:variable name="items" select="tqzt:BranchResources/tqzt:ResourceItem/*"/>
    <xsl:variable name="note" select="($items[self::tqzt:ASCIIText] | $items[self::tqzt:RtfText]/@PlainText
        | $items[self::tqzt:HTMLText]/@PlainText)[1]"/>
    <xsl:variable name="link" select="($items[self::tqzt:Hyperlink]/@Url
        | $items[self::tqzt:Hyperlink]/@Path)[1]"/>
    <outline text="{tqzt:BranchText}">
      <xsl:if test="string($note) != ''">
        <xsl:attribute name="_note"><xsl:value-of select="$note"/></xsl:attribute>
      </xsl:if>
      <xsl:if test="string($link) != ''">
        <xsl:attribute name="type">link</xsl:attribute>
        <xsl:attribute name="url"><xsl:value-of select="$link"/></xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="tqzt:SubBranches/tqzt:Branch"/>
    </outline>
  </xsl:template>
</xsl:stylesheet>
