<?xml version="1.0" encoding="UTF-8"?>
<!-- Mindjet maps ("Document.xml") into the exchange dialect. Elements are
     matched by local name, so any prefix works: the central topic and its
     sub-topics become branches (title from Text/@PlainText), floating topics
     further roots, the notes' plain preview a text note, a hyperlink a link,
     an image a branch picture whose path ("mmarch://..." inside an archive)
     the importer resolves. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:tqzt="urn:zentaly:intermediate:1">
  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/*">
    <tqzt:Zentaly Time="Historic">
      <tqzt:Roots>
        <xsl:apply-templates select="*[local-name() = 'OneTopic']/*[local-name() = 'Topic']"/>
        <xsl:apply-templates select="*[local-name() = 'OneTopic']/*[local-name() = 'Topic']
            /*[local-name() = 'FloatingTopics']/*[local-name() = 'Topic']"/>
      </tqzt:Roots>
    </tqzt:Zentaly>
  </xsl:template>

  <xsl:template match="*">
    <xsl:variable name="note"
        select="*[local-name() = 'NotesGroup']/*[local-name() = 'NotesXhtmlData']/@PreviewPlainText"/>
    <xsl:variable name="link" select="*[local-name() = 'Hyperlink']/@Url"/>
    <xsl:variable name="picture"
        select="normalize-space(*[local-name() = 'Image']//*[local-name() = 'Uri'])"/>
    <tqzt:Branch>
      <tqzt:BranchText>
        <xsl:value-of select="*[local-name() = 'Text']/@PlainText"/>
      </tqzt:BranchText>
      <xsl:if test="$picture != ''">
        <tqzt:BranchPicture Path="{$picture}">
          <xsl:variable name="size" select="*[local-name() = 'Image']/*[local-name() = 'ImageSize']"/>
          <xsl:if test="$size/@Width and $size/@Height">
            <xsl:attribute name="Width"><xsl:value-of select="round($size/@Width)"/></xsl:attribute>
            <xsl:attribute name="Height"><xsl:value-of select="round($size/@Height)"/></xsl:attribute>
          </xsl:if>
        </tqzt:BranchPicture>
      </xsl:if>
      <xsl:if test="string($note) != '' or string($link) != ''">
        <tqzt:BranchResources>
          <xsl:if test="string($note) != ''">
            <tqzt:ResourceItem>
              <tqzt:ASCIIText Name="Note"><xsl:value-of select="$note"/></tqzt:ASCIIText>
            </tqzt:ResourceItem>
          </xsl:if>
          <xsl:if test="string($link) != ''">
            <tqzt:ResourceItem>
              <tqzt:Hyperlink Url="{$link}"/>
            </tqzt:ResourceItem>
          </xsl:if>
        </tqzt:BranchResources>
      </xsl:if>
      <xsl:variable name="children"
          select="*[local-name() = 'SubTopics']/*[local-name() = 'Topic']"/>
      <xsl:if test="$children">
        <tqzt:SubBranches>
          <xsl:apply-templates select="$children"/>
        </tqzt:SubBranches>
      </xsl:if>
    </tqzt:Branch>
  </xsl:template>
</xsl:stylesheet>
